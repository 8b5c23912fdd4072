#pragma once

#include "db/Numeric.h"
#include "db/Statement.h"
#include "register/PersonLookup.h"

#include <QDate>
#include <QString>

#include <QHash>
#include <QSet>

#include <functional>
#include <map>
#include <optional>
#include <tuple>

namespace core {
struct RunState;
}
namespace db {
class Database;
}

namespace beneficiaries {

// One row of the prescriptions found for a load: one patient, medicine, diagnosis and source
// with the packages prescribed in the period and the date of the first prescription.
struct PrescribedRow {
    QDate firstDate;
    qint64 medicine = 0;       // SP_REQ.ID
    QString medicineName;
    QString mnn;               // the medicine's international name code; empty when it has none
    QString snils;
    QString surname;
    QString name;
    QString patronymic;
    QDate birthDate;
    QString sex;
    QString address;
    db::Numeric packs;
    QString diagnosis;
    int source = 0;            // 1 federal, 2 regional
};

// Merges prescribed rows into the register of one institution: the person (found by insurance
// number, or by names and birth date when the row's number identifies nobody), the presence of
// the diagnosis and the scheme of the medicine (by its international name, or by the medicine
// itself when it has none), adding what is missing; every addition is told to the log at once,
// and every person added or added to gets one journal line when the merge finishes. New keys are
// one more than the table's largest, read once when the merge starts and counted on from there:
// reading the maximum again for every row would scan the table every time. A key another
// writer took meanwhile is read afresh and the row inserted under the next free one.
// A patient has several rows (one per medicine and diagnosis): what the register says of a
// person, of the person's international names and of a presence is asked once and then kept
// for the rest of the merge, together with what the merge itself adds. Nobody else writes these
// rows of the shared transaction meanwhile, so what is kept stays true.
// All statements are prepared once; the work stays in the shared transaction.
class PrescriptionMerge {
public:
    using Log = std::function<void(const QString& line)>;

    // `months`: the length of the load's period, by which the packages are divided into the
    // monthly amount (above 0).
    PrescriptionMerge(db::Database& database, const core::RunState& state, double months, Log log);

    // The number of rows added for this prescribed row (0 to 3).
    int merge(const PrescribedRow& row);
    // Writes the journal lines of the persons added or added to; called once, after the last row.
    void finish();

private:
    struct Presence {
        qint64 idpreg = 0;
        int idreg = 0;
    };
    using PresenceKey = std::tuple<qint64, int, QString>;  // person, source, diagnosis start

    qint64 person(const PrescribedRow& row, int& added);
    std::optional<FoundPerson> findPerson(const PrescribedRow& row);
    void updateFoundPerson(FoundPerson& found, const PrescribedRow& row);
    bool hasSchemeOfSameMedicine(qint64 idp, const PrescribedRow& row);
    Presence presence(qint64 idp, const PrescribedRow& row, int& added);
    void addScheme(qint64 idp, const Presence& presence, const PrescribedRow& row);
    std::optional<Presence> findPresence(qint64 idp, int source, const QString& ds);
    void log(const std::function<QString()>& line) const;
    void writeJournal(const QString& oper, qint64 idp, const QString& text);
    QString personText(const PrescribedRow& row) const;

    db::Database& m_database;
    const core::RunState& m_state;
    double m_months;
    Log m_log;
    PersonLookup m_lookup;
    db::Statement m_insertPerson;
    db::Statement m_updatePerson;
    db::Statement m_findSchemes;
    db::Statement m_findPresence;
    db::Statement m_insertPresence;
    db::Statement m_insertScheme;
    db::Statement m_insertJournal;
    QHash<QString, FoundPerson> m_persons;       // by insurance number, or names and birth date
    QHash<qint64, QSet<QString>> m_medicines;    // a person's schemes: international names, or medicines without one
    std::map<PresenceKey, Presence> m_presences;
    QSet<qint64> m_newPersons;                   // added by this merge: no presences to look for
    qint64 m_nextIdp;
    qint64 m_nextIdpreg;
    qint64 m_nextIdl;
    qint64 m_firstIdp;
    qint64 m_firstIdpreg;
    qint64 m_firstIdl;
};

}  // namespace beneficiaries

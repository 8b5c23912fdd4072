#pragma once

#include "db/Numeric.h"
#include "db/Statement.h"
#include "register/PersonLookup.h"

#include <QDate>
#include <QString>

#include <functional>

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
// number, or by names and birth date when the row has none), the presence of the diagnosis and
// the scheme of the medicine, adding what is missing with a journal line each. New keys are one
// more than the table's largest, read once when the merge starts and counted on from there:
// reading the maximum again for every row would scan the table every time.
// All statements are prepared once; the work stays in the shared transaction.
class PrescriptionMerge {
public:
    using Log = std::function<void(const QString& line)>;

    // `months`: the length of the load's period, by which the packages are divided into the
    // monthly amount (above 0).
    PrescriptionMerge(db::Database& database, const core::RunState& state, double months, Log log);

    // The number of rows added for this prescribed row (0 to 3).
    int merge(const PrescribedRow& row);

private:
    struct Presence {
        qint64 idpreg = 0;
        int idreg = 0;
    };

    qint64 person(const PrescribedRow& row, int& added);
    void updateFoundPerson(const FoundPerson& found, const PrescribedRow& row);
    bool hasSchemeOfSameMnn(qint64 idp, const PrescribedRow& row);
    Presence presence(qint64 idp, const PrescribedRow& row, int& added);
    void addScheme(qint64 idp, const Presence& presence, const PrescribedRow& row);
    void journal(const QString& oper, const QString& obj, qint64 idp, const QString& text, bool shown = true);
    QString personText(const PrescribedRow& row) const;

    const core::RunState& m_state;
    double m_months;
    Log m_log;
    PersonLookup m_lookup;
    db::Statement m_insertPerson;
    db::Statement m_updatePerson;
    db::Statement m_findScheme;
    db::Statement m_findPresence;
    db::Statement m_insertPresence;
    db::Statement m_insertScheme;
    db::Statement m_insertJournal;
    qint64 m_nextIdp;
    qint64 m_nextIdpreg;
    qint64 m_nextIdl;
};

}  // namespace beneficiaries

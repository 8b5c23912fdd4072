#pragma once

#include "db/Database.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace core {
struct RunState;
}

namespace beneficiaries {

class OldRegisterProblems;
class OldRegisterRows;
struct FoundPerson;
struct OldPerson;
class OldRegisterSource;
class OldRegisterWriter;

// What one import added to the register.
struct OldRegisterCounts {
    int persons = 0;
    int presences = 0;
    int schemes = 0;
    int categories = 0;
    // Scheme and category rows of persons the older register does not list: not taken.
    int skipped = 0;

    // The lines of the closing message, one per kind of row.
    QString summary() const;
};

// The register of the institution now and the rows the older database holds for it: what an
// import would replace with what.
struct OldRegisterPreview {
    qint64 persons = 0, presences = 0, schemes = 0, categories = 0;
    qint64 reportRows = 0, schemeRows = 0, regionalPersons = 0, categoryRows = 0;
    QString institutionOgrn;

    QString text() const;
    // The import refuses a source without a person of the institution; so does the preview.
    bool hasPersons() const { return reportRows > 0 || regionalPersons > 0; }
};

// Why a source without a person of the institution is refused.
QString oldRegisterNothingToLoadText(const QString& institutionOgrn);

// The import of the older register program's database ("Загрузка из \"Tolvarin\""): the rows
// of the user's institution replace that institution's register. In one step of the shared
// transaction the institution's register is cleared and refilled in four passes (persons with
// their register reports, treatment schemes, persons of the regional benefit register, their
// categories), each reading its source table through a cursor as it writes. Every row that
// cannot be taken is noted and the passes go on, so that one refusal lists them all; then, or on
// any other error (the source missing, another import running), the whole step is undone: the
// register is exactly as it was. Other institutions' rows are never touched. A source without
// rows of the institution is refused before anything is cleared.
class OldRegisterImport {
public:
    // Each status text as the import moves on ("Идёт очистка таблиц", "... запись n из count").
    using Progress = std::function<void(const QString& text)>;

    OldRegisterImport(db::Database& database, const core::RunState& state);
    ~OldRegisterImport();

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    OldRegisterCounts run(const db::Database::Params& source);
    // Reads both sides and changes nothing.
    OldRegisterPreview preview(const db::Database::Params& source);

private:
    QString lockInstitution();
    QString institutionOgrn();
    void loadReferences();
    void importReportRows(OldRegisterSource& source, OldRegisterWriter& writer);
    void importSchemes(OldRegisterSource& source, OldRegisterWriter& writer);
    void importRegionalPersons(OldRegisterSource& source, OldRegisterWriter& writer);
    void importCategories(OldRegisterSource& source, OldRegisterWriter& writer);
    // The row's key, noted as a problem when it is missing or met before in this table.
    bool takeKey(OldRegisterRows& rows, QSet<QString>& seen);
    template <class Write>
    void writeRow(OldRegisterRows& rows, const QHash<QString, QString>& sourceColumns, Write&& write);
    void tell(const QString& text) const;
    std::optional<FoundPerson> findPerson(OldRegisterWriter& writer, const OldPerson& person);
    qint64 insertPerson(OldRegisterWriter& writer, const OldPerson& person);
    void noteSource(qint64 idp, const QVariant& source);
    void notePresence(qint64 idp, qint64 idpreg, const QVariant& reg, const QVariant& source);
    void moveToRegionalSource(OldRegisterWriter& writer, qint64 idp);
    void writePresenceDiagnoses(OldRegisterWriter& writer);

    db::Database& m_database;
    const core::RunState& m_state;
    Progress m_progress;
    OldRegisterCounts m_counts;
    std::unique_ptr<OldRegisterProblems> m_problems;
    // Source key of a person (as text) to our IDP: one map for passes 1-2, another for 3-4.
    QHash<QString, qint64> m_keys;
    // What this run wrote, which after the clearing is all the institution's persons have: the
    // categories' passes ask it here rather than of the server row by row.
    QSet<QString> m_writtenNumbers;             // insurance numbers of the persons written, blank ones left out
    QSet<QString> m_writtenNames;               // their names with the birth date
    QHash<qint64, int> m_personSources;         // IDP to LTYPE (-1 for none)
    QHash<qint64, qint64> m_regionalPresences;  // IDP to its first presence in register 6 of source 2
    QSet<QString> m_categories;                 // the categories written, by person and every column
    QHash<qint64, QVariant> m_presenceDiagnoses;  // the diagnosis a regional presence ends with
    QSet<qint64> m_registers;  // WREG_SP_REG
    QSet<qint64> m_medicines;  // SP_REQ
};

// The question asked before the import, and the messages after it: done with the counts, or
// failed with the reason. A refusal lists its rows up to `maxRows` (all when negative).
QString oldRegisterQuestion();
QString oldRegisterDoneText(const OldRegisterCounts& counts);
QString oldRegisterFailureText(const std::exception& error, int maxRows = -1);

}  // namespace beneficiaries

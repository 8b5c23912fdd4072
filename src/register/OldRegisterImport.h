#pragma once

#include "db/Database.h"

#include <QHash>
#include <QString>

#include <exception>
#include <functional>

namespace core {
struct RunState;
}

namespace beneficiaries {

struct OldRegisterSource;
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

// The import of the older register program's database ("Загрузка из \"Tolvarin\""): the rows
// of the user's institution replace that institution's register. The source is read whole
// first, through a connection of its own; then, in one step of the shared transaction, the
// institution's register is cleared and refilled in four passes: persons with their register
// reports, treatment schemes, persons of the regional benefit register, their categories. Any
// error (the source missing, a row a column refuses) undoes the whole step: the register is
// exactly as it was. Other institutions' rows are never touched.
class OldRegisterImport {
public:
    // Each status text as the import moves on ("Идёт очистка таблиц", "... запись n из count").
    using Progress = std::function<void(const QString& text)>;

    OldRegisterImport(db::Database& database, const core::RunState& state);

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    OldRegisterCounts run(const db::Database::Params& source);

private:
    QString institutionOgrn();
    void importReportRows(const OldRegisterSource& source, OldRegisterWriter& writer);
    void importSchemes(const OldRegisterSource& source, OldRegisterWriter& writer);
    void importRegionalPersons(const OldRegisterSource& source, OldRegisterWriter& writer);
    void importCategories(const OldRegisterSource& source, OldRegisterWriter& writer);
    void tell(const QString& text) const;

    db::Database& m_database;
    const core::RunState& m_state;
    Progress m_progress;
    OldRegisterCounts m_counts;
    // Source key of a person (as text) to our IDP: one map for passes 1-2, another for 3-4.
    QHash<QString, qint64> m_keys;
};

// The question asked before the import, and the messages after it: done with the counts, or
// failed with the reason.
QString oldRegisterQuestion();
QString oldRegisterDoneText(const OldRegisterCounts& counts);
QString oldRegisterFailureText(const std::exception& error);

}  // namespace beneficiaries

#pragma once

#include "OracleViolation.h"

#include <QHash>
#include <QString>

namespace db {
class Database;
}

namespace simulate {

class OracleRecordIndex;

// No key twice in the register's tables and no person twice by the register's own rules: two
// undeleted persons of one institution with the same identifying SNILS, or two undeleted persons
// anywhere with the same surname, name, patronymic and birth date. Grouping statements over the
// indexed columns, so the whole register is checked every day.
// Groups present before the year began (a seeded register may hold them) are the baseline: only a
// new group, or one that grew, is a violation.
class InvariantNoDuplicates {
public:
    explicit InvariantNoDuplicates(db::Database& database);

    // Takes the groups present now as the baseline.
    void takeBaseline();
    QList<Violation> check(const OracleRecordIndex& index);

private:
    // Group description -> number of rows in it.
    QHash<QString, qint64> groups();

    db::Database& m_database;
    QHash<QString, qint64> m_baseline;
};

}  // namespace simulate

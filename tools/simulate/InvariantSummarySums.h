#pragma once

#include "OracleViolation.h"

namespace db {
class Database;
}

namespace simulate {

class OracleRecordIndex;

// Every summary request (COMMON '+') holds, medicine by medicine, the sum of the quantities of
// its period's department requests (same period, version, source and institution) over the
// medicines of the version's allowed list, as it was when the summary was formed. A summary is
// compared only while nothing of its department requests changed after it was formed: a line
// changed later (its CHANGEDATE, kept by the table's trigger) or any acknowledged edit of the
// requests' tables that ended after the summary's lines were written makes it simply out of
// date, which is the users' business, not a fault. Nor is a summary whose lines were changed by
// hand after forming, or filled from the register's demand (the fill's journal line tells), nor a
// loaded copy of the approved request (stamped by the Department, never sent).
// TODO: the comparative demand report's register column against the requests window's register
// column, where both exist.
class InvariantSummarySums {
public:
    explicit InvariantSummarySums(db::Database& database);

    QList<Violation> check(const OracleRecordIndex& index);

private:
    db::Database& m_database;
};

}  // namespace simulate

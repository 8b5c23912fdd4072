#pragma once

#include "OracleViolation.h"

namespace db {
class Database;
}

namespace simulate {

// The gap between the oldest active transaction and the next one stays bounded: a transaction
// some workstation keeps open for good stops the server's garbage collection for everybody,
// and the gap is where that shows.
class InvariantTransactionGap {
public:
    // A working day of ten workstations commits a few thousand transactions (every saved card,
    // every line, each renewal of a workstation's long transaction after its 1000 steps or 10
    // minutes). A gap of 20000 is several days' worth: reached only when one transaction
    // outlived the renewals, i.e. was never ended.
    static constexpr qint64 kBound = 20000;

    explicit InvariantTransactionGap(db::Database& database);

    // The counters as the server sees them now, and the database's size.
    DayFigures figures();
    QList<Violation> check(const DayFigures& figures);

private:
    // Which process holds the oldest active transaction, for the violation's text.
    QString holderOf(qint64 transaction);

    db::Database& m_database;
};

}  // namespace simulate

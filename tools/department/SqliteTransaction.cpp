#include "SqliteTransaction.h"

#include "SqliteDb.h"

namespace department {

SqliteTransaction::SqliteTransaction(SqliteDb& db) : db_(db)
{
    db_.exec("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction()
{
    if (done_)
        return;
    try {
        db_.exec("ROLLBACK");
    } catch (...) {
        // Nothing more can be done in a destructor; SQLite drops the transaction on close anyway.
    }
}

void SqliteTransaction::commit()
{
    db_.exec("COMMIT");
    done_ = true;
}

} // namespace department

/*
 * Appends one row to the calls table for each call, holding its time, method, institution, outcome
 * and envelope; only the envelope is bound through Blob.
 */
#include "CallLog.h"

#include "SqliteDb.h"
#include "SqliteStatement.h"

namespace department {

CallLog::CallLog(SqliteDb& db) : db_(db) {}

void CallLog::record(const std::string& at, const std::string& method, const std::string& lpu,
                     const std::string& envelope, const std::string& outcome)
{
    db_.prepare("INSERT INTO calls(received_at, method, lpu, envelope, outcome) VALUES(?, ?, ?, ?, ?)")
        .bind(at, method, lpu, Blob{envelope}, outcome)
        .run();
}

} // namespace department

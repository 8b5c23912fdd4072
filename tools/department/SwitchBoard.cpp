/*
 * Keeps the operator's switches as rows of the switches table keyed by method and kind, with
 * remaining NULL for an unlimited switch. set writes a row and replaces any row with the same key.
 * take and countDown each read and update one row inside a BEGIN IMMEDIATE transaction, so two
 * server connections cannot both use the last remaining call.
 */
#include "SwitchBoard.h"

#include "SqliteDb.h"
#include "SqliteStatement.h"
#include "SqliteTransaction.h"

namespace department {

SwitchBoard::SwitchBoard(SqliteDb& db) : db_(db) {}

void SwitchBoard::set(const std::string& method, const std::string& kind, const std::string& value,
                      std::optional<long long> times)
{
    std::optional<std::string> remaining;
    if (times)
        remaining = std::to_string(*times);
    // The count is bound as text and cast in SQL; a missing count binds NULL, which stays NULL
    // after the cast.
    db_.prepare("INSERT OR REPLACE INTO switches(method, kind, value, remaining) VALUES(?, ?, ?, CAST(? AS INTEGER))")
        .bind(method, kind, value, remaining)
        .run();
}

void SwitchBoard::clear(const std::string& method)
{
    db_.prepare("DELETE FROM switches WHERE method=?").bind(method).run();
}

void SwitchBoard::clearAll()
{
    db_.exec("DELETE FROM switches");
}

std::optional<SwitchBoard::Entry> SwitchBoard::find(const std::string& method, const std::string& kind)
{
    SqliteStatement query = db_.prepare("SELECT value, remaining FROM switches WHERE method=? AND kind=?");
    query.bind(method, kind);
    if (!query.next())
        return std::nullopt;
    Entry entry{method, kind, query.text(0), std::nullopt};
    if (!query.isNull(1))
        entry.remaining = query.integer(1);
    return entry;
}

void SwitchBoard::remove(const Entry& entry)
{
    db_.prepare("DELETE FROM switches WHERE method=? AND kind=?").bind(entry.method, entry.kind).run();
}

void SwitchBoard::countOneCall(const Entry& entry)
{
    db_.prepare("UPDATE switches SET remaining=remaining-1 WHERE method=? AND kind=?").bind(entry.method, entry.kind).run();
}

std::optional<std::string> SwitchBoard::take(const std::string& method, const std::string& kind)
{
    SqliteTransaction transaction(db_);
    const std::optional<Entry> entry = find(method, kind);
    // Returning here lets the transaction's destructor roll back, and nothing has been changed.
    if (!entry)
        return std::nullopt;
    // With remaining 3, the row drops to 2 and the value is given. With 1 or less, the row goes
    // and the value is given one last time. With NULL, the row is left unchanged.
    if (entry->remaining && *entry->remaining <= 1)
        remove(*entry);
    else if (entry->remaining)
        countOneCall(*entry);
    transaction.commit();
    return entry->value;
}

std::optional<std::string> SwitchBoard::countDown(const std::string& method, const std::string& kind)
{
    SqliteTransaction transaction(db_);
    const std::optional<Entry> entry = find(method, kind);
    if (!entry)
        return std::nullopt;
    std::optional<std::string> result;
    // An unlimited switch counts as 1. With remaining 3, the first two calls lower it to 2 and
    // then 1 and get nothing; the third call removes the row and gets the value.
    if (entry->remaining.value_or(1) <= 1) {
        remove(*entry);
        result = entry->value;
    } else {
        countOneCall(*entry);
    }
    transaction.commit();
    return result;
}

std::vector<SwitchBoard::Entry> SwitchBoard::list()
{
    std::vector<Entry> entries;
    SqliteStatement query = db_.prepare("SELECT method, kind, value, remaining FROM switches ORDER BY method, kind");
    while (query.next()) {
        Entry entry{query.text(0), query.text(1), query.text(2), std::nullopt};
        if (!query.isNull(3))
            entry.remaining = query.integer(3);
        entries.push_back(entry);
    }
    return entries;
}

} // namespace department

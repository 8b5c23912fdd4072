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

std::optional<std::string> SwitchBoard::take(const std::string& method, const std::string& kind)
{
    SqliteTransaction transaction(db_);
    std::string value;
    std::optional<long long> remaining;
    {
        SqliteStatement query = db_.prepare("SELECT value, remaining FROM switches WHERE method=? AND kind=?");
        query.bind(method, kind);
        if (!query.next())
            return std::nullopt;
        value = query.text(0);
        if (!query.isNull(1))
            remaining = query.integer(1);
    }
    if (remaining && *remaining <= 1)
        db_.prepare("DELETE FROM switches WHERE method=? AND kind=?").bind(method, kind).run();
    else if (remaining)
        db_.prepare("UPDATE switches SET remaining=remaining-1 WHERE method=? AND kind=?").bind(method, kind).run();
    transaction.commit();
    return value;
}

std::optional<std::string> SwitchBoard::countDown(const std::string& method, const std::string& kind)
{
    SqliteTransaction transaction(db_);
    std::string value;
    long long remaining = 1;
    {
        SqliteStatement query = db_.prepare("SELECT value, remaining FROM switches WHERE method=? AND kind=?");
        query.bind(method, kind);
        if (!query.next())
            return std::nullopt;
        value = query.text(0);
        if (!query.isNull(1))
            remaining = query.integer(1);
    }
    std::optional<std::string> result;
    if (remaining <= 1) {
        db_.prepare("DELETE FROM switches WHERE method=? AND kind=?").bind(method, kind).run();
        result = value;
    } else {
        db_.prepare("UPDATE switches SET remaining=remaining-1 WHERE method=? AND kind=?").bind(method, kind).run();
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

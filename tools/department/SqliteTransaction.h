#pragma once

namespace department {

class SqliteDb;

// BEGIN IMMEDIATE on construction; rolls back in the destructor unless committed, so a
// half-stored upload or publish never becomes visible.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDb& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void commit();

private:
    SqliteDb& db_;
    bool done_ = false;
};

} // namespace department

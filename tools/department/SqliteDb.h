#pragma once

#include <memory>
#include <string>

struct sqlite3;

namespace department {

class SqliteStatement;

// One connection to the state file. The server opens one per HTTP request and the operator
// commands one per run, so a connection is never shared between threads.
class SqliteDb {
public:
    // Opens (creating when missing) the file, switches it to WAL so the operator can write
    // while the server reads, and waits for a busy lock instead of failing at once.
    static SqliteDb open(const std::string& path);

    void exec(const std::string& sql);
    SqliteStatement prepare(const std::string& sql);
    long long lastInsertId() const;
    int changes() const;

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    explicit SqliteDb(sqlite3* db);

    std::unique_ptr<sqlite3, Closer> db_;
};

} // namespace department

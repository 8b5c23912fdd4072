#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace department {

// Bytes bound as a BLOB rather than as text.
struct Blob {
    std::string_view bytes;
};

// A prepared statement. Every value reaches SQLite through sqlite3_bind_*; bind() takes the
// values in the order of the statement's "?" marks.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const std::string& sql);

    template <typename... Values>
    SqliteStatement& bind(const Values&... values)
    {
        int index = 0;
        (bindAt(++index, values), ...);
        return *this;
    }

    // Steps once; true while a row is available.
    bool next();
    // Steps to the end, for statements without rows.
    void run();

    bool isNull(int column) const;
    long long integer(int column) const;
    std::string text(int column) const;
    std::optional<std::string> optionalText(int column) const;

private:
    void bindAt(int index, long long value);
    void bindAt(int index, int value);
    void bindAt(int index, const std::string& value);
    void bindAt(int index, const char* value);
    void bindAt(int index, const std::optional<std::string>& value);
    void bindAt(int index, const Blob& value);
    void bindAt(int index, const std::optional<Blob>& value);
    void bindAt(int index, std::nullopt_t);
    void check(int rc) const;

    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    sqlite3* db_;
    std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

} // namespace department

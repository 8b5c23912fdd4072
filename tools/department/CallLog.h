#pragma once

#include <string>

namespace department {

class SqliteDb;

// Every call the service received, with its envelope as sent and how it was answered, so a
// test can see which methods an institution called and in what order.
class CallLog {
public:
    explicit CallLog(SqliteDb& db);

    void record(const std::string& at, const std::string& method, const std::string& lpu,
                const std::string& envelope, const std::string& outcome);

private:
    SqliteDb& db_;
};

} // namespace department

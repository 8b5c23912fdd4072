#pragma once

#include <optional>
#include <string>
#include <vector>

namespace department {

class SqliteDb;

// The operator's failure switches, kept in the state file so a running server sees them on
// the next call: "fault" (answer with a SOAP fault), "delay" (seconds to wait before answering),
// "bad-structure" (a damage kind of SoapAnswer) and "refuse" (the result text SendReq or
// SendWREG give instead of "OK"). A switch may be limited to a number of calls.
class SwitchBoard {
public:
    struct Entry {
        std::string method;
        std::string kind;
        std::string value;
        std::optional<long long> remaining;
    };

    explicit SwitchBoard(SqliteDb& db);

    void set(const std::string& method, const std::string& kind, const std::string& value,
             std::optional<long long> times);
    void clear(const std::string& method);
    void clearAll();
    // The value of the method's switch of that kind, counting one use of a limited switch.
    std::optional<std::string> take(const std::string& method, const std::string& kind);
    // For a switch that waits for one particular call: counts this call, and gives the value
    // (and goes) only on the call its count of remaining calls names.
    std::optional<std::string> countDown(const std::string& method, const std::string& kind);
    std::vector<Entry> list();

private:
    std::optional<Entry> find(const std::string& method, const std::string& kind);
    void remove(const Entry& entry);
    void countOneCall(const Entry& entry);

    SqliteDb& db_;
};

} // namespace department

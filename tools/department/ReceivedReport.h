#pragma once

#include <optional>
#include <string>

class QJsonArray;

namespace department {

class SqliteDb;

// What the Department holds of the institutions, as JSON for the operator and for tests:
// request versions with their states, visas and approved lines; every SendReq upload with its
// values exactly as received (binaries in Base64); every SendWREG batch; the call log.
class ReceivedReport {
public:
    struct Filter {
        std::optional<std::string> lpu;
        std::optional<std::string> ltype;
        std::optional<std::string> dateReq;
        std::optional<std::string> dateVer;
    };

    explicit ReceivedReport(SqliteDb& db);

    // Only the request versions when `requestsOnly`: what an operator deciding on them needs,
    // without the archives of every upload and batch.
    std::string received(const Filter& filter, bool requestsOnly = false);
    std::string calls(const std::optional<std::string>& method);
    // One line per SendWREG batch, oldest first: "id received_at result" and the record counts
    // ("WREG_PEOPLE=500"), separated by tabs.
    std::string batchLines(const std::optional<std::string>& lpu);

private:
    QJsonArray requests(const Filter& filter);
    QJsonArray uploads(const Filter& filter);
    QJsonArray batches(const Filter& filter);

    SqliteDb& db_;
};

} // namespace department

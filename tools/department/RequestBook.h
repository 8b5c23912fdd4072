#pragma once

#include <map>
#include <string>

#include "RequestKey.h"

namespace department {

class SqliteDb;

// The Department's decisions on a received request version. States: "sent" (received),
// "accepted" (accepted for review), "rejected" (with a reason), "approved" (with the approved
// quantities). Visas of the chief specialists may be put on a request in any state.
class RequestBook {
public:
    explicit RequestBook(SqliteDb& db);

    // Accepts a sent or rejected request for review.
    void accept(const RequestKey& key, const std::string& at);
    // Rejects the request with a reason; an acceptance or approval is withdrawn.
    void reject(const RequestKey& key, const std::string& at, const std::string& text);
    // Puts (or replaces) the visa of one specialist kind, or takes it away.
    void visa(const RequestKey& key, long long kind, const std::string& text);
    void removeVisa(const RequestKey& key, long long kind);
    // Approves the request. The quantities are those of the last accepted upload (or of the
    // previous approval, when approving again), with `changed` (medicine id -> quantity) applied.
    void approve(const RequestKey& key, const std::string& at, const std::map<long long, std::string>& changed);

private:
    struct Found {
        long long id;
        std::string state;
    };
    Found find(const RequestKey& key);
    void baseLines(const Found& request, const RequestKey& key);
    void changeLine(long long requestId, const RequestKey& key, long long reqid, const std::string& ko);

    SqliteDb& db_;
};

} // namespace department

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "RequestKey.h"

namespace department {

struct ServiceCall;
class SqliteDb;

// SendReq: an institution's summary request with its lines, attachments and signature.
// Every upload is stored as received; one the Department accepts makes the version "sent".
class SendReqMethod {
public:
    static void handle(ServiceCall& call);

    struct Line {
        std::string reqid;
        std::string ko;
        std::optional<std::string> reason;
        std::string dateAdd;
    };
    struct File {
        std::string bytes;
        std::string comment;
        std::string sign;
    };
    struct Upload {
        RequestKey key;
        std::string password;
        std::vector<File> files;
        std::vector<Line> lines;
    };

private:
    static Upload read(ServiceCall& call);
    static std::optional<std::string> refusal(ServiceCall& call, const Upload& upload);
    static std::optional<std::string> lineRefusal(SqliteDb& db, const Upload& upload);
    static void store(ServiceCall& call, const Upload& upload, const std::string& result);
    static void markSent(ServiceCall& call, const RequestKey& key);
};

} // namespace department

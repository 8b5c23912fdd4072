#pragma once

#include <map>
#include <optional>
#include <string>

namespace department {

struct ServiceCall;

// SendWREG: one batch of the institution's register rows, a zip archive holding "attach.xml".
// Every batch is stored; the answer is "OK" or the reason the Department refuses it.
class SendWregMethod {
public:
    static void handle(ServiceCall& call);

private:
    struct Batch {
        std::string zip;
        std::optional<std::string> xml;
        std::map<std::string, int> records;
    };
    static std::optional<std::string> unpack(Batch& batch, const std::string& user);
    static std::optional<std::string> countRecords(Batch& batch, const std::string& user);
};

} // namespace department

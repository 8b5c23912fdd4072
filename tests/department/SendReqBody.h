#pragma once

#include <optional>
#include <string>
#include <vector>

namespace department_test {

// The parameters of a SendReq call as an institution fills them in.
struct SendReqBody {
    struct Line {
        std::string reqid;
        std::string ko;
        std::optional<std::string> reason;
        std::string dateAdd = "2026-12-01";
    };
    struct Attachment {
        std::string bytes;
        std::string comment;
    };

    std::string dateReq = "2027-01-01";
    std::string dateVer = "2026-12-01";
    std::string ltype = "1";
    std::vector<Attachment> attachments;
    std::optional<std::string> signature;
    std::vector<Line> lines;

    // The XML inside m:SendReq: LPU_ID, Password, the version, ReqFiles (attachments, then the
    // signature) and the lines nested in the outer Req.
    std::string inner(const std::string& lpu, const std::string& password) const;
};

std::string toBase64(const std::string& bytes);
std::string fromBase64(const std::string& text);

} // namespace department_test

#pragma once

#include <string>

namespace department {

// A request version as the institution and the Department both name it: institution code,
// financing source, period start and version date ('YYYY-MM-DD').
struct RequestKey {
    std::string lpu;
    int ltype = 0;
    std::string dateReq;
    std::string dateVer;
};

} // namespace department

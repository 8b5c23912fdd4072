/*
 * Maps each SOAP method name to its handler and to the parameter that names the calling
 * institution. find is a linear scan over the table, and names lists the methods in table order.
 * The dispatcher checks institutionParam with Password before it calls the handler.
 */
#include "ServiceMethods.h"

#include "ReferenceMethods.h"
#include "RequestMethods.h"
#include "SendReqMethod.h"
#include "SendWregMethod.h"

namespace department {

namespace {

// Adding a method takes one row here. SendWREG authenticates by User instead of LPU_ID, and only
// GetActualReqDates skips the check.
const ServiceMethod kMethods[] = {
    {"GetLastChangeDate", "LPU_ID", &ReferenceMethods::getLastChangeDate},
    {"GetSP_ReqReason", "LPU_ID", &ReferenceMethods::getReasons},
    {"GetSP_ReqFiles", "LPU_ID", &ReferenceMethods::getFileKinds},
    // The dates the Department accepts requests for are public: the call carries no password.
    {"GetActualReqDates", nullptr, &ReferenceMethods::getActualReqDates},
    {"GetSP_MNN", "LPU_ID", &ReferenceMethods::getMnn},
    {"GetSP_ReqGroup", "LPU_ID", &ReferenceMethods::getGroups},
    {"GetSP_Req", "LPU_ID", &ReferenceMethods::getMedicines},
    {"GetReqList", "LPU_ID", &ReferenceMethods::getReqList},
    {"GetReqState", "LPU_ID", &RequestMethods::getReqState},
    {"GetReqFiles", "LPU_ID", &RequestMethods::getReqFiles},
    {"GetAcceptedReq", "LPU_ID", &RequestMethods::getAcceptedReq},
    {"GetReq", "LPU_ID", &RequestMethods::getReq},
    {"SendReq", "LPU_ID", &SendReqMethod::handle},
    {"SendWREG", "User", &SendWregMethod::handle},
};

} // namespace

const ServiceMethod* ServiceMethods::find(const std::string& name)
{
    for (const ServiceMethod& method : kMethods)
        if (name == method.name)
            return &method;
    return nullptr;
}

std::vector<std::string> ServiceMethods::names()
{
    std::vector<std::string> names;
    for (const ServiceMethod& method : kMethods)
        names.emplace_back(method.name);
    return names;
}

} // namespace department

#pragma once

namespace department {

struct ServiceCall;

// What the Department reports about a received request version: its state, the approved
// quantities, the specialists' visas and the approved lines in the monitoring program's form.
class RequestMethods {
public:
    static void getReqState(ServiceCall& call);
    static void getAcceptedReq(ServiceCall& call);
    static void getReqFiles(ServiceCall& call);
    static void getReq(ServiceCall& call);
};

} // namespace department

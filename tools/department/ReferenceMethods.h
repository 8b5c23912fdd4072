#pragma once

namespace department {

struct ServiceCall;

// The references the Department publishes: change time, justifications, file kinds, actual
// request dates, international names, groups, medicines and the allowed lists with prices.
class ReferenceMethods {
public:
    static void getLastChangeDate(ServiceCall& call);
    static void getReasons(ServiceCall& call);
    static void getFileKinds(ServiceCall& call);
    static void getActualReqDates(ServiceCall& call);
    static void getMnn(ServiceCall& call);
    static void getGroups(ServiceCall& call);
    static void getMedicines(ServiceCall& call);
    static void getReqList(ServiceCall& call);
};

} // namespace department

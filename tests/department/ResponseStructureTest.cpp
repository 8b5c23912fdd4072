// Each operation answers Body > method+"Response" > method+"Result" > its records, with the
// record and field names institutions read, and with what the demo file published.

#include <QJsonArray>

#include "DepartmentFixture.h"

namespace department_test {
namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// Counts the array under the given key of the demo JSON; a missing key or a non-array reads as an
// empty array and gives 0.
int sectionSize(const QJsonObject& demo, const char* section)
{
    return static_cast<int>(demo.value(QLatin1String(section)).toArray().size());
}

// Adds up the items of only those lists whose ltype is 1, matching GetReqList called with LType 1;
// for example, federal lists of 3 and 4 items and a regional list of 5 give 7.
int federalListSize(const QJsonObject& demo)
{
    int count = 0;
    for (const QJsonValue list : demo.value(QLatin1String("lists")).toArray())
        if (list.toObject().value(QLatin1String("ltype")).toInt() == 1)
            count += static_cast<int>(list.toObject().value(QLatin1String("items")).toArray().size());
    return count;
}

// Only the first approved entry is read; GetAcceptedReq and GetReq are both expected to answer as
// many records as it has lines.
int approvedLines(const QJsonObject& demo)
{
    const QJsonObject first = demo.value(QLatin1String("approved")).toArray().first().toObject();
    return static_cast<int>(first.value(QLatin1String("lines")).toArray().size());
}

// The demo's approved request of the closed federal period.
const Params kClosedFederal = {{"Date_Req", "2026-01-01"}, {"Date_Ver", "2025-12-01"}, {"LType", "1"}};

// One row of the parameterized suite: the method, whether LPU_ID and Password are sent, its extra
// parameters, the local name every record must have, the fields the first record must hold, and
// how the expected record count follows from the demo data.
struct Case {
    const char* method;
    bool authorized;
    Params params;
    const char* record;
    std::vector<const char*> fields; // present in the first record
    // A plain function pointer, so only capture-less lambdas or free functions fit here.
    int (*expectedCount)(const QJsonObject& demo);
};

// Lets googletest name a failing case by its method instead of dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.method;
}

class ResponseStructure : public DepartmentFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(ResponseStructure, AnswersTheRecordsOfTheMethod)
{
    const Case& c = GetParam();
    // Unauthorized cases send an empty inner, which envelope() turns into a self-closing method
    // element.
    const SoapReply reply = c.authorized ? callAuthorized(c.method, c.params) : call(c.method, "");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.contentType, "text/xml; charset=utf-8");

    pugi::xml_document document;
    const pugi::xml_node result = resultOf(document, reply, c.method);
    ASSERT_TRUE(result) << reply.body;
    // The Response element, parent of Result, must declare the service namespace as its own xmlns
    // attribute.
    EXPECT_STREQ(result.parent().attribute("xmlns").value(), kNamespace.c_str());
    // Only element children count, so whitespace text between records does not change the number.
    const std::vector<pugi::xml_node> records = elements(result);
    EXPECT_EQ(static_cast<int>(records.size()), c.expectedCount(demo()));
    for (const pugi::xml_node& record : records)
        EXPECT_EQ(localName(record), c.record);
    // With no records, as GetReqFiles expects, there is no first record to check fields in.
    if (records.empty())
        return;
    for (const char* field : c.fields)
        EXPECT_TRUE(child(records.front(), field)) << c.record << " lacks " << field;
}

// Each Case becomes one test named after its method; the method names in the list are distinct, so
// the names do not collide.
INSTANTIATE_TEST_SUITE_P(
    EveryQuery, ResponseStructure,
    ::testing::Values(
        Case{"GetSP_ReqReason", true, {}, "SP_ReqReason", {"ID", "NAME"},
             [](const QJsonObject& d) { return sectionSize(d, "reasons"); }},
        Case{"GetSP_ReqFiles", true, {}, "SP_ReqFiles", {"ID", "NAME"},
             [](const QJsonObject& d) { return sectionSize(d, "file_kinds"); }},
        Case{"GetActualReqDates", false, {}, "ActualReqDates",
             {"Date_Req_Fed", "Date_Req_Reg", "Date_Req_BSK", "Date_Ver_Fed", "Date_Ver_Reg", "Date_Ver_BSK"},
             [](const QJsonObject&) { return 1; }},
        Case{"GetSP_MNN", true, {}, "SP_MNN", {"C_MNN", "NAME_MNN", "NAME_MNN_L"},
             [](const QJsonObject& d) { return sectionSize(d, "mnn"); }},
        Case{"GetSP_ReqGroup", true, {}, "SP_ReqGroup", {"ID", "NAME"},
             [](const QJsonObject& d) { return sectionSize(d, "groups"); }},
        Case{"GetSP_Req", true, {}, "SP_Req",
             {"ID", "NAME", "C_MNN", "GROUPID", "USE_FACT", "TOV", "EXPENSIVE", "C_LF", "DOZ_LS", "NAME_L"},
             [](const QJsonObject& d) { return sectionSize(d, "medicines"); }},
        Case{"GetReqList", true, {{"LType", "1"}}, "ReqList", {"DATE_REQ", "REQID", "DATE_VER", "CENA"},
             &federalListSize},
        Case{"GetReqState", true, kClosedFederal, "ReqState", {"DepChanged"}, [](const QJsonObject&) { return 1; }},
        Case{"GetAcceptedReq", true, kClosedFederal, "AcceptedReq", {"ReqID", "KO", "DepChanged"}, &approvedLines},
        Case{"GetReqFiles", true, kClosedFederal, "GetReqFiles", {"FTYPE", "TEXT"}, [](const QJsonObject&) { return 0; }},
        Case{"GetReq", true, {{"Date_Req", "2026-01-01"}, {"Date_Ver", "0001-01-01"}, {"LType", "1"}}, "GetReqReq",
             {"DATE_VER", "DATE_ADD", "ReqID", "KO", "CHANGEDATE"}, &approvedLines}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.method); });

class References : public DepartmentFixture {};

TEST_F(References, LastChangeDateIsThePublishedMoment)
{
    // The version parameters are sent, but the expected answer comes only from the demo's
    // last_change string.
    const SoapReply reply = callAuthorized("GetLastChangeDate", {{"DB_version", "37"}, {"Parvenox_version", "120"}});
    pugi::xml_document document;
    // text().get() yields an empty string for a missing node, so a missing Result shows up as a
    // mismatch rather than a crash.
    EXPECT_EQ(std::string(resultOf(document, reply, "GetLastChangeDate").text().get()),
              demo().value(QLatin1String("last_change")).toString().toStdString());
}

TEST_F(References, ActualDatesListOnlyTheOpenPeriodsAndListsKeepTheirPrices)
{
    pugi::xml_document dates;
    // GetActualReqDates is called without LPU_ID and Password.
    const pugi::xml_node actual = child(resultOf(dates, call("GetActualReqDates", ""), "GetActualReqDates"), "ActualReqDates");
    EXPECT_STREQ(child(actual, "Date_Req_Fed").text().get(), "2027-01-01");
    EXPECT_STREQ(child(actual, "Date_Ver_BSK").text().get(), "2026-12-01");

    // The regional list publishes the test strips (30) without a price.
    pugi::xml_document lists;
    const pugi::xml_node regional = resultOf(lists, callAuthorized("GetReqList", {{"LType", "2"}}), "GetReqList");
    bool strips = false;
    // A row counts only when both REQID is 30 and DATE_REQ is 2027-01-01; rows for other medicines
    // or periods are skipped.
    for (const pugi::xml_node& row : elements(regional)) {
        if (std::string(child(row, "REQID").text().get()) != "30" || std::string(child(row, "DATE_REQ").text().get()) != "2027-01-01")
            continue;
        strips = true;
        // The CENA element must be absent, not merely empty.
        EXPECT_FALSE(child(row, "CENA"));
    }
    // Keeps the test from passing when no matching row exists at all.
    EXPECT_TRUE(strips);
}

} // namespace
} // namespace department_test

// The operator's switches make a method fail, answer slowly or answer with a wrong structure,
// while the server keeps running.

#include <chrono>

#include <QJsonArray>
#include <QJsonDocument>

#include <pugixml.hpp>

#include "DepartmentFixture.h"

namespace department_test {
namespace {

class Switches : public DepartmentFixture {
protected:
    // An ASSERT in a void helper returns only from the helper, so the test goes on after a failed
    // switch, though the failure is recorded.
    void setSwitch(const std::vector<std::string>& args)
    {
        const ToolResult result = tool(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
};

TEST_F(Switches, FaultFailsTheMethodForTheGivenNumberOfCalls)
{
    // The fault holds for one call only, answering status 500 with the given fault string.
    setSwitch({"switch", "--fault", "GetSP_MNN=Сервис на профилактике", "--times", "1"});
    const SoapReply failed = callAuthorized("GetSP_MNN", {});
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(faultCode(failed), "soap:Server");
    EXPECT_EQ(faultString(failed), "Сервис на профилактике");
    // Another method answers normally while the fault is still pending.
    EXPECT_EQ(callAuthorized("GetSP_ReqGroup", {}).status, 200);
    // The second call succeeds because --times 1 has been used up.
    EXPECT_EQ(callAuthorized("GetSP_MNN", {}).status, 200);

    // The call log keeps both calls of the method with their outcomes.
    const ToolResult log = tool({"calls", "--method", "GetSP_MNN"});
    // The tool's stdout is parsed as JSON; output that does not parse yields an empty object and
    // fails the size check.
    const QJsonArray calls = QJsonDocument::fromJson(QByteArray::fromStdString(log.out)).object().value(QLatin1String("calls")).toArray();
    ASSERT_EQ(calls.size(), 2);
    // Calls are listed in the order made, a failed one with outcome "fault: " followed by the
    // message.
    EXPECT_EQ(calls[0].toObject().value(QLatin1String("outcome")).toString().toStdString(), "fault: Сервис на профилактике");
    EXPECT_EQ(calls[1].toObject().value(QLatin1String("outcome")).toString().toStdString(), "OK");
}

TEST_F(Switches, UnlimitedFaultStaysUntilCleared)
{
    // Without --times the fault holds for every call, and without a message the default fault text
    // is answered.
    setSwitch({"--fault", "GetActualReqDates"});
    for (int i = 0; i < 2; ++i) {
        const SoapReply reply = call("GetActualReqDates", "");
        EXPECT_EQ(reply.status, 500);
        EXPECT_EQ(faultString(reply), "Сервис временно недоступен");
    }
    // --clear removes the method's switch, so the next call succeeds.
    setSwitch({"--clear", "GetActualReqDates"});
    EXPECT_EQ(call("GetActualReqDates", "").status, 200);
}

// A busy machine can only make a call slower, so the time is checked from below alone; that the
// next call goes unheld shows in the switch being used up.
TEST_F(Switches, DelayHoldsTheAnswer)
{
    // Holds one call of GetSP_ReqGroup for 0.8 seconds.
    setSwitch({"--delay", "GetSP_ReqGroup=0.8", "--times", "1"});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(callAuthorized("GetSP_ReqGroup", {}).status, 200);
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.8);

    // With no further arguments the tool prints the remaining switches; empty output shows the
    // one-shot delay is used up.
    const ToolResult left = tool({"switch"});
    ASSERT_EQ(left.exitCode, 0) << left.err;
    EXPECT_EQ(left.out, "");
    EXPECT_EQ(callAuthorized("GetSP_ReqGroup", {}).status, 200);
}

// The pad switch makes an answer as large as asked without changing what it says; the garbage
// switch answers with bytes that are no XML at all.
TEST_F(Switches, PadEnlargesTheAnswerAndGarbageIsNoXml)
{
    // The answer without switches, the baseline for both checks below.
    const std::string plain = callAuthorized("GetSP_ReqGroup", {}).body;
    setSwitch({"--pad", "GetSP_ReqGroup=3000000", "--times", "1"});
    const SoapReply padded = callAuthorized("GetSP_ReqGroup", {});
    EXPECT_EQ(padded.status, 200);
    // At least 3000000 bytes larger than the baseline, yet still well-formed XML.
    EXPECT_GE(padded.body.size(), plain.size() + 3000000);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(padded.body.c_str()));
    const std::string::size_type response = padded.body.find("<GetSP_ReqGroupResponse");
    ASSERT_NE(response, std::string::npos);
    // Everything from the Response element on matches the baseline, so the padding lies before it
    // and changes nothing the answer says.
    EXPECT_EQ(padded.body.substr(response), plain.substr(plain.find("<GetSP_ReqGroupResponse")));

    setSwitch({"--garbage", "GetSP_ReqGroup=5000", "--times", "1"});
    const SoapReply garbage = callAuthorized("GetSP_ReqGroup", {});
    EXPECT_EQ(garbage.status, 200);
    // Exactly the 5000 bytes asked for, which must not parse as XML.
    EXPECT_EQ(garbage.body.size(), 5000u);
    EXPECT_FALSE(pugi::xml_document().load_string(garbage.body.c_str()));
    // Once the one-shot garbage switch is used, the answer matches the baseline byte for byte
    // again.
    EXPECT_EQ(callAuthorized("GetSP_ReqGroup", {}).body, plain);

    // A pad size of 0 is rejected with a non-zero exit code.
    EXPECT_NE(tool({"switch", "--pad", "GetSP_ReqGroup=0"}).exitCode, 0);
}

// One damage case: the bad-structure kind, the method and parameters to call, and the element path
// to check.
struct Damage {
    const char* kind;
    const char* method;
    std::vector<std::pair<std::string, std::string>> params;
    // The path from the Envelope that must be missing, the last name being the one removed.
    std::vector<std::string> missing;
};

void PrintTo(const Damage& d, std::ostream* out)
{
    *out << d.kind << " " << d.method;
}

class BadStructure : public DepartmentFixture, public ::testing::WithParamInterface<Damage> {};

TEST_P(BadStructure, LeavesOutWhatTheKindNames)
{
    const Damage& d = GetParam();
    // The switch is written as method=kind, for example GetAcceptedReq=no-field:KO.
    const ToolResult set = tool({"--bad-structure", std::string(d.method) + "=" + d.kind});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    const SoapReply reply = callAuthorized(d.method, d.params);
    ASSERT_EQ(reply.status, 200);

    pugi::xml_document document;
    // The reply must still parse; only its structure is damaged.
    ASSERT_TRUE(document.load_buffer(reply.body.data(), reply.body.size()));
    pugi::xml_node node = document.document_element();
    // Walks every name of the path but the last; each step must still exist.
    for (size_t i = 0; i + 1 < d.missing.size(); ++i) {
        node = child(node, d.missing[i]);
        ASSERT_TRUE(node) << "the answer lost more than asked: " << d.missing[i];
    }
    // The last name must be absent among the children of the node reached.
    for (const pugi::xml_node& n : elements(node))
        EXPECT_NE(localName(n), d.missing.back());
    // The parent must not be left empty: some other element stands where the removed one was, for
    // example another child of Envelope for no-body.
    EXPECT_FALSE(elements(node).empty()) << "something stands in the place of " << d.missing.back();
}

// The approved federal period that ResponseStructure also queries.
const std::vector<std::pair<std::string, std::string>> kApproved = {
    {"Date_Req", "2026-01-01"}, {"Date_Ver", "2025-12-01"}, {"LType", "1"}};

// Names combine method and index, because GetReqState appears in two cases.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, BadStructure,
    ::testing::Values(
        Damage{"no-body", "GetSP_ReqGroup", {}, {"Body"}},
        Damage{"no-response", "GetReqState", kApproved, {"Body", "GetReqStateResponse"}},
        Damage{"no-result", "GetSP_MNN", {}, {"Body", "GetSP_MNNResponse", "GetSP_MNNResult"}},
        Damage{"bad-record", "GetReqState", kApproved, {"Body", "GetReqStateResponse", "GetReqStateResult", "ReqState"}},
        Damage{"no-field:KO", "GetAcceptedReq", kApproved,
               {"Body", "GetAcceptedReqResponse", "GetAcceptedReqResult", "AcceptedReq", "KO"}}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.method) + "_" + std::to_string(info.index); });

} // namespace
} // namespace department_test

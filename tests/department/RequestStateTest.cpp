// The operator's decisions on a received request, as institutions see them through
// GetReqState, GetReqFiles, GetAcceptedReq and GetReq.

#include <map>

#include "DepartmentFixture.h"
#include "SendReqBody.h"

namespace department_test {
namespace {

using Fields = std::map<std::string, std::string>;

// The request version used by these calls: the request date, the version date and the source LType
// 1.
const std::vector<std::pair<std::string, std::string>> kVersion = {
    {"Date_Req", "2027-01-01"}, {"Date_Ver", "2026-12-01"}, {"LType", "1"}};
// The same version key as operator tool options, appended to each decision command.
const std::vector<std::string> kKey = {"--ltype", "1", "--date-req", "2027-01-01", "--date-ver", "2026-12-01"};

class Decisions : public DepartmentFixture {
protected:
    // Uploads two lines through SendReq and returns the SendReq result text: "OK" when accepted,
    // otherwise the refusal text.
    std::string send()
    {
        SendReqBody body;
        // The first value of a line is the ReqID and the second its KO, as GetAcceptedReq later
        // returns 13 with 2.5 changed and 16 with 4 kept.
        body.lines = {{"13", "2.5", "1"}, {"16", "4", "2"}};
        pugi::xml_document document;
        return resultOf(document, call("SendReq", body.inner(kLpu, kPassword)), "SendReq").text().get();
    }

    // Runs an operator subcommand with the version key appended and stops the test if the tool
    // exits nonzero.
    void decide(std::vector<std::string> args)
    {
        args.insert(args.end(), kKey.begin(), kKey.end());
        const ToolResult result = tool(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }

    // The children of each record of a result, as name -> text.
    std::vector<Fields> records(const std::string& method,
                                const std::vector<std::pair<std::string, std::string>>& params = kVersion)
    {
        // The document owns the parsed reply, so the nodes stay valid while they are read.
        pugi::xml_document document;
        const SoapReply reply = callAuthorized(method, params);
        std::vector<Fields> out;
        for (const pugi::xml_node& record : elements(resultOf(document, reply, method))) {
            Fields fields;
            for (const pugi::xml_node& field : elements(record))
                fields[localName(field)] = field.text().get();
            out.push_back(fields);
        }
        return out;
    }

    Fields state()
    {
        const std::vector<Fields> found = records("GetReqState");
        // Anything other than exactly one record becomes a marker map, so the mismatch shows in
        // the comparison.
        return found.size() == 1 ? found.front() : Fields{{"error", "no single ReqState"}};
    }
};

// Walks one upload through accept, visa and approve, checking after each step what GetReqState,
// GetReqFiles, GetAcceptedReq and GetReq return. It also checks that a new upload is refused after
// acceptance and after approval.
TEST_F(Decisions, AcceptVisaAndApproveWithChangedQuantities)
{
    ASSERT_EQ(send(), "OK");
    // Before any decision, the single ReqState record has no children.
    EXPECT_EQ(state(), Fields{});

    decide({"accept", "--at", "2027-01-10T10:00:00"});
    EXPECT_EQ(state(), (Fields{{"AcceptDate", "2027-01-10T10:00:00"}}));
    EXPECT_EQ(send(), "Заявка уже принята к рассмотрению Департаментом");

    decide({"visa", "--kind", "2", "--text", "Согласовано главным кардиологом"});
    EXPECT_EQ(records("GetReqFiles"), (std::vector<Fields>{{{"FTYPE", "2"}, {"TEXT", "Согласовано главным кардиологом"}}}));

    decide({"approve", "--ko", "13=2", "--ko", "1=5", "--at", "2027-01-20T12:00:00"});
    EXPECT_EQ(state(), (Fields{{"AcceptDate", "2027-01-10T10:00:00"}, {"DepChanged", "2027-01-20T12:00:00"}}));
    const std::string approved = "2027-01-20T12:00:00";
    EXPECT_EQ(records("GetAcceptedReq"), (std::vector<Fields>{{{"ReqID", "13"}, {"KO", "2"}, {"DepChanged", approved}},
                                                              {{"ReqID", "16"}, {"KO", "4"}, {"DepChanged", approved}},
                                                              {{"ReqID", "1"}, {"KO", "5"}, {"DepChanged", approved}}}));
    // GetReq gives one record per accepted line. Only the first is checked: DATE_VER comes as a
    // date-time and CHANGEDATE is the approval time.
    const std::vector<Fields> monitoring = records("GetReq", kVersion);
    ASSERT_EQ(monitoring.size(), 3u);
    EXPECT_EQ(monitoring[0], (Fields{{"DATE_VER", "2026-12-01T00:00:00"}, {"DATE_ADD", "2026-12-01"}, {"ReqID", "13"},
                                     {"KO", "2"}, {"CHANGEDATE", approved}}));
    EXPECT_EQ(send(), "Заявка уже утверждена Департаментом");

    // --remove takes away the kind-2 visa, leaving no files.
    decide({"visa", "--kind", "2", "--remove"});
    EXPECT_TRUE(records("GetReqFiles").empty());
}

// A rejection after approval clears the accepted lines and the GetReq records, and the state shows
// only the rejection. A fresh upload is then accepted and the state is empty again.
TEST_F(Decisions, RejectionWithdrawsTheApprovalAndANewUploadStartsAgain)
{
    ASSERT_EQ(send(), "OK");
    decide({"accept", "--at", "2027-01-10T10:00:00"});
    // An approve without --ko keeps the two uploaded lines, hence two accepted records.
    decide({"approve", "--at", "2027-01-11T10:00:00"});
    ASSERT_EQ(records("GetAcceptedReq").size(), 2u);

    decide({"reject", "--text", "Не приложено обоснование потребности", "--at", "2027-01-12T09:30:00"});
    EXPECT_EQ(state(), (Fields{{"RejectDate", "2027-01-12T09:30:00"}, {"RejectText", "Не приложено обоснование потребности"}}));
    EXPECT_TRUE(records("GetAcceptedReq").empty());
    EXPECT_TRUE(records("GetReq", kVersion).empty());

    ASSERT_EQ(send(), "OK");
    EXPECT_EQ(state(), Fields{});
}

// Accept before any upload fails with a message about the missing request. After an upload, a
// kind-1 visa and an approval naming medicine 2 both exit nonzero.
TEST_F(Decisions, OperatorMistakesAreRefused)
{
    std::vector<std::string> accept{"accept"};
    accept.insert(accept.end(), kKey.begin(), kKey.end());
    const ToolResult neverSent = tool(accept);
    EXPECT_NE(neverSent.exitCode, 0);
    EXPECT_NE(neverSent.err.find("no request received"), std::string::npos) << neverSent.err;

    ASSERT_EQ(send(), "OK");
    std::vector<std::string> visa{"visa", "--kind", "1", "--text", "x"};
    visa.insert(visa.end(), kKey.begin(), kKey.end());
    EXPECT_NE(tool(visa).exitCode, 0) << "kind 1 is the rejection record, not a visa";
    std::vector<std::string> approve{"approve", "--ko", "2=1"};
    approve.insert(approve.end(), kKey.begin(), kKey.end());
    EXPECT_NE(tool(approve).exitCode, 0) << "medicine 2 is not in the federal list";
}

} // namespace
} // namespace department_test

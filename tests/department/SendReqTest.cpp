// SendReq: the Department stores every upload as received and answers "OK" or the reason it
// refuses the request.

#include <random>

#include <QJsonArray>

#include "DepartmentFixture.h"
#include "SendReqBody.h"

namespace department_test {
namespace {

// A fixed seed makes the bytes the same on every run; each byte is the low 8 bits of one mt19937
// draw, so NUL and every other byte value can occur.
std::string randomBytes(size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// A missing key or a non-string value gives an empty string, so a comparison with "" cannot tell
// absence from emptiness.
std::string text(const QJsonValue& value)
{
    return value.toString().toStdString();
}

class Uploads : public DepartmentFixture {
protected:
    // The credentials are written into inner by SendReqBody, so the plain call() is used; a
    // non-200 status is only an EXPECT, so the caller still compares the Result text.
    std::string send(const SendReqBody& body)
    {
        const SoapReply reply = call("SendReq", body.inner(kLpu, kPassword));
        EXPECT_EQ(reply.status, 200) << reply.body;
        pugi::xml_document document;
        return resultOf(document, reply, "SendReq").text().get();
    }
};

TEST_F(Uploads, StoresTheRequestExactlyAsReceived)
{
    SendReqBody body;
    // A 3000-byte and a 17-byte attachment from different seeds, only the second with a comment.
    body.attachments = {{randomBytes(3000, 1), ""}, {randomBytes(17, 2), ";13;16;"}};
    body.signature = randomBytes(900, 3);
    // Each line gives reqid, ko and reason in that order and keeps the default dateAdd; the second
    // line sends no Reason.
    body.lines = {{"13", "2.5", "1"}, {"16", "0", std::nullopt}};
    ASSERT_EQ(send(body), "OK");

    // The state is read for period 2027-01-01, the default dateReq of SendReqBody.
    const QJsonObject state = received({"--date-req", "2027-01-01"});
    const QJsonArray uploads = state.value(QLatin1String("uploads")).toArray();
    ASSERT_EQ(uploads.size(), 1);
    const QJsonObject upload = uploads.first().toObject();
    EXPECT_EQ(text(upload.value(QLatin1String("result"))), "OK");
    EXPECT_EQ(text(upload.value(QLatin1String("lpu_id"))), kLpu);
    EXPECT_EQ(text(upload.value(QLatin1String("password"))), kPassword);
    EXPECT_EQ(text(upload.value(QLatin1String("date_ver"))), body.dateVer);
    EXPECT_EQ(text(upload.value(QLatin1String("ltype"))), body.ltype);

    const QJsonArray files = upload.value(QLatin1String("files")).toArray();
    // Three entries: the two attachments, then the signature, in the order inner() writes them.
    ASSERT_EQ(files.size(), 3);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject file = files[i].toObject();
        EXPECT_EQ(fromBase64(text(file.value(QLatin1String("file_base64")))), body.attachments[i].bytes);
        EXPECT_EQ(text(file.value(QLatin1String("comment"))), body.attachments[i].comment);
        EXPECT_EQ(text(file.value(QLatin1String("sign_base64"))), "");
    }
    const QJsonObject signature = files[2].toObject();
    EXPECT_EQ(text(signature.value(QLatin1String("file_base64"))), "");
    EXPECT_EQ(fromBase64(text(signature.value(QLatin1String("sign_base64")))), *body.signature);

    const QJsonArray lines = upload.value(QLatin1String("lines")).toArray();
    ASSERT_EQ(lines.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject line = lines[i].toObject();
        EXPECT_EQ(text(line.value(QLatin1String("reqid"))), body.lines[i].reqid);
        EXPECT_EQ(text(line.value(QLatin1String("ko"))), body.lines[i].ko);
        EXPECT_EQ(text(line.value(QLatin1String("date_add"))), body.lines[i].dateAdd);
    }
    EXPECT_EQ(text(lines[0].toObject().value(QLatin1String("reason"))), "1");
    // A line sent without Reason is stored as JSON null, not as an empty string.
    EXPECT_TRUE(lines[1].toObject().value(QLatin1String("reason")).isNull());

    const QJsonArray requests = state.value(QLatin1String("requests")).toArray();
    ASSERT_EQ(requests.size(), 1);
    // An accepted upload also creates exactly one request, in state "sent".
    EXPECT_EQ(text(requests.first().toObject().value(QLatin1String("state"))), "sent");
}

// One refusal case: a name, a change applied to an otherwise valid body, and the exact Result text
// expected.
struct Refusal {
    const char* name;
    void (*change)(SendReqBody& body);
    const char* result;
};

void PrintTo(const Refusal& r, std::ostream* out)
{
    *out << r.name;
}

// Reuses the send helper of Uploads for the parameterized refusals.
class Refusals : public Uploads, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, AnswerTheReasonAndLeaveTheVersionUnreceived)
{
    SendReqBody body;
    // Two valid lines as the baseline; each case changes only what its reason names.
    body.lines = {{"13", "2.5", "1"}, {"16", "4", "2"}};
    GetParam().change(body);
    EXPECT_EQ(send(body), GetParam().result);

    // The state is read for the period of the changed body, so ClosedPeriod's altered ltype and
    // dates are the ones queried.
    const QJsonObject state = received({"--ltype", body.ltype, "--date-req", body.dateReq, "--date-ver", body.dateVer});
    // A refused upload creates no request yet is still logged among uploads with its refusal text
    // as result.
    EXPECT_TRUE(state.value(QLatin1String("requests")).toArray().isEmpty());
    const QJsonArray uploads = state.value(QLatin1String("uploads")).toArray();
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(text(uploads.first().toObject().value(QLatin1String("result"))), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    EveryReason, Refusals,
    ::testing::Values(
        Refusal{"ClosedPeriod",
                [](SendReqBody& b) {
                    // The refusal text quotes the period, the version date and the ltype exactly
                    // as sent.
                    b.ltype = "2";
                    b.dateReq = "2026-01-01";
                    b.dateVer = "2025-12-01";
                },
                "Приём заявок за период 2026-01-01 с датой актуальности 2025-12-01 по источнику финансирования 2 закрыт"},
        Refusal{"MedicineOutsideTheList", [](SendReqBody& b) { b.lines.push_back({"2", "1", "1"}); },
                "Лекарственное средство с кодом 2 отсутствует в перечне, допустимом на этот период"},
        Refusal{"UnknownReason", [](SendReqBody& b) { b.lines[1].reason = "9"; },
                "Неизвестное обоснование 9 у лекарственного средства с кодом 16"},
        Refusal{"MedicineTwice", [](SendReqBody& b) { b.lines.push_back({"13", "1", "1"}); },
                "Лекарственное средство с кодом 13 указано в заявке дважды"},
        Refusal{"NoLines", [](SendReqBody& b) { b.lines.clear(); }, "Заявка не содержит ни одной строки"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

} // namespace
} // namespace department_test

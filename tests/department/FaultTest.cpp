// A wrong password, an unknown method or a malformed call is answered with a SOAP 1.1 fault:
// HTTP 500, faultcode and the Russian faultstring.

#include "DepartmentFixture.h"

namespace department_test {
namespace {

// A test name, the SOAPAction sent, the raw request body, and the expected faultcode and
// faultstring.
struct Case {
    const char* name;
    std::string action;
    std::string body;
    const char* code;
    std::string text; // the whole faultstring, or its beginning when `prefixOnly`
    bool prefixOnly = false;
};

// Lets gtest print a parameter by its name rather than by its raw bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// Several refusals are sent with this GetSP_MNN action, so they differ from a valid call only in
// the body.
const std::string kMnnAction = kNamespace + "/GetSP_MNN";
// The same faultstring is expected for a wrong password, an unknown institution and a wrong
// SendWREG password.
const std::string kWrongLogin = "Неверный код ЛПУ или пароль для вызова веб-сервиса";

class Faults : public DepartmentFixture, public ::testing::WithParamInterface<Case> {};

// Each case posts its body straight to the server and expects HTTP 500 with the listed faultcode.
// Cases with prefixOnly compare only the start of the faultstring, for example when it ends with
// the parse position.
TEST_P(Faults, AnswerWithASoapFault)
{
    const Case& c = GetParam();
    const SoapReply reply = post(server_->port(), c.action, c.body);
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(faultCode(reply), c.code);
    const std::string text = faultString(reply);
    if (c.prefixOnly)
        EXPECT_EQ(text.substr(0, c.text.size()), c.text) << text;
    else
        EXPECT_EQ(text, c.text);
}

// SendWREG authenticates with User and Password, unlike the authorized helper. A SOAP 1.2 envelope
// gets VersionMismatch rather than Client. An action whose namespace differs, or whose method
// differs from the body's call element, is refused before any parameters are read. Test names come
// from Case::name through the last lambda.
INSTANTIATE_TEST_SUITE_P(
    EveryRefusal, Faults,
    ::testing::Values(
        Case{"WrongPassword", kMnnAction, envelope("GetSP_MNN", authorized("0101001", "not-the-password", {})),
             "soap:Client", kWrongLogin},
        Case{"UnknownInstitution", kMnnAction, envelope("GetSP_MNN", authorized("9999999", "demo-pass", {})),
             "soap:Client", kWrongLogin},
        Case{"WrongPasswordOfSendWreg", kNamespace + "/SendWREG",
             envelope("SendWREG", param("User", "0101001") + param("Password", "x") + param("Base64", "")),
             "soap:Client", kWrongLogin},
        Case{"UnknownMethod", kNamespace + "/GetSP_Drugs", envelope("GetSP_Drugs", authorized("0101001", "demo-pass", {})),
             "soap:Client", "Метод GetSP_Drugs не поддерживается сервисом"},
        Case{"NotXml", kMnnAction, "<SOAP-ENV:Envelope><SOAP-ENV:Body>", "soap:Client",
             "Неправильный формат запроса: ошибка разбора XML в позиции ", true},
        Case{"NoBody", kMnnAction,
             "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"/>", "soap:Client",
             "Неправильная структура запроса: не найден элемент Body"},
        Case{"Soap12Envelope", kMnnAction,
             "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body/></env:Envelope>",
             "soap:VersionMismatch", "Сервис принимает только запросы SOAP 1.1", true},
        Case{"ForeignNamespaceInAction", "http://elsewhere.example/webservices/GetSP_MNN",
             envelope("GetSP_MNN", authorized("0101001", "demo-pass", {})), "soap:Client",
             "Неизвестное действие SOAPAction: http://elsewhere.example/webservices/GetSP_MNN"},
        Case{"ActionAndBodyDisagree", kNamespace + "/GetSP_Req", envelope("GetSP_MNN", authorized("0101001", "demo-pass", {})),
             "soap:Client", "Элемент вызова GetSP_MNN не соответствует действию SOAPAction GetSP_Req"},
        Case{"MissingParameter", kNamespace + "/GetReqState",
             envelope("GetReqState", authorized("0101001", "demo-pass", {{"Date_Req", "2027-01-01"}, {"Date_Ver", "2026-12-01"}})),
             "soap:Client", "Не передан параметр LType метода GetReqState"},
        Case{"BadDate", kNamespace + "/GetReqState",
             envelope("GetReqState",
                      authorized("0101001", "demo-pass", {{"Date_Req", "01.01.2027"}, {"Date_Ver", "2026-12-01"}, {"LType", "1"}})),
             "soap:Client", "Неправильное значение параметра Date_Req: \"01.01.2027\" (ожидается ГГГГ-ММ-ДД)"},
        Case{"UnknownSource", kNamespace + "/GetReqList",
             envelope("GetReqList", authorized("0101001", "demo-pass", {{"LType", "3"}})), "soap:Client",
             "Неизвестный источник финансирования LType: \"3\""},
        Case{"SendReqWithoutLines", kNamespace + "/SendReq",
             envelope("SendReq", authorized("0101001", "demo-pass",
                                            {{"Date_Req", "2027-01-01"}, {"Date_Ver", "2026-12-01"}, {"LType", "1"}, {"ReqFiles", ""}})),
             "soap:Client", "Неправильная структура запроса SendReq: нет элемента Req"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Refusals tied to how the body is sent rather than to its SOAP content.
class Transport : public DepartmentFixture {};

TEST_F(Transport, RefusesABodyThatIsNotXmlContent)
{
    // The envelope is valid, but the application/json content type gets status 415 with no fault
    // expected.
    const SoapReply reply = post(server_->port(), kMnnAction, envelope("GetSP_MNN", authorized("0101001", "demo-pass", {})),
                                 "application/json");
    EXPECT_EQ(reply.status, 415);
}

TEST_F(Transport, RefusesAWindows1251Body)
{
    // "Пароль" in Windows-1251: an institution that forgot to convert its envelope to UTF-8.
    const std::string cp1251 = "\xCF\xE0\xF0\xEE\xEB\xFC";
    // The password bytes are not valid UTF-8. The answer is the encoding fault rather than the
    // wrong-login fault, so the encoding is checked first.
    const SoapReply reply = post(server_->port(), kMnnAction, envelope("GetSP_MNN", authorized("0101001", cp1251, {})));
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(faultString(reply), "Запрос должен быть в кодировке UTF-8");
}

} // namespace
} // namespace department_test

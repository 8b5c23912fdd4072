/*
 * Exercises the SOAP layer piece by piece: buildEnvelope and soapAction build a request,
 * HttpTransport posts it, and ServiceResponse with findChildNode and nodeText reads the answer.
 * The pure tests check envelope text, response lookup rules, fault messages and date parsing. The
 * TransportTest fixture then sends real calls to the department service helper. The
 * TransportStatus tests use canned servers or a closed port to show which HTTP outcomes throw and
 * which come back as text for ServiceResponse to read. Errors are compared through messageOf, so
 * each test checks the wording a user would see.
 */
#include "core/AppError.h"
#include "exchange/HttpTransport.h"
#include "exchange/ServiceResponse.h"
#include "exchange/SoapEnvelope.h"
#include "support/CannedHttpServer.h"
#include "support/DepartmentService.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace exchange;

namespace {

// Runs the action and returns the message of the AppError it throws, or "<no error>" when it
// returns normally. An assertion on the text therefore also fails when nothing was thrown.
// Exceptions of other types pass through.
QString messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const core::AppError& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

// Posts one SOAP call with both the action header and the envelope derived from the same method
// name.
QString callDepartment(HttpTransport& transport, const QString& method, const SoapParameters& parameters)
{
    return transport.post(soapAction(method), buildEnvelope(method, parameters));
}

TEST(SoapEnvelope, HasTheFrameAndEscapesValues)
{
    const QString envelope = buildEnvelope(QStringLiteral("GetReqList"),
                                           {{QStringLiteral("LPU_ID"), QStringLiteral("01")}, {QStringLiteral("Password"), QStringLiteral("a<b&c")}});
    // With two parameters the envelope is eight CRLF-separated lines. The method element sits at
    // index 2, and the second parameter, Password, sits at index 4 with its < and & escaped.
    const QStringList lines = envelope.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:SOAP-ENC=")));
    EXPECT_EQ(lines[2].trimmed(), QStringLiteral("<m:GetReqList xmlns:m=\"%1\">").arg(kServiceNamespace));
    EXPECT_EQ(lines[4].trimmed(), QStringLiteral("<m:Password>a&lt;b&amp;c</m:Password>"));
    // Without parameters the method element is self-closing and carries the namespace itself.
    EXPECT_EQ(buildEnvelope(QStringLiteral("GetActualReqDates"), {}).split(QStringLiteral("\r\n"))[2].trimmed(),
              QStringLiteral("<m:GetActualReqDates xmlns:m=\"%1\"/>").arg(kServiceNamespace));
    EXPECT_TRUE(soapAction(QStringLiteral("GetSP_MNN")).endsWith(QStringLiteral("/webservices/GetSP_MNN")));
}

TEST(ServiceResponseReading, IgnoresPrefixesAndCaseAndTakesTheFirstOfTwins)
{
    // The envelope, body and response names differ from the requested ones in prefix and case. The
    // result holds two records whose names differ only in case.
    const ServiceResponse response(QStringLiteral(
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:BODY>"
        "<ns2:getsp_mnnRESPONSE xmlns:ns2=\"x\"><ns2:GetSP_MNNResult><Запись>первая</Запись><ЗАПИСЬ>вторая</ЗАПИСЬ>"
        "</ns2:GetSP_MNNResult></ns2:getsp_mnnRESPONSE></s:BODY></s:Envelope>"));
    const pugi::xml_node result = response.methodResult(QStringLiteral("GetSP_MNN"));
    ASSERT_TRUE(result);
    // The lookup ignores case, and of the two matching records the first in document order is
    // returned.
    EXPECT_EQ(nodeText(findChildNode(result, QStringLiteral("запись"))), QStringLiteral("первая"));
    EXPECT_FALSE(findChildNode(result, QStringLiteral("x:Запись")));  // a prefixed name compares whole
}

TEST(ServiceResponseReading, FaultsAndMissingSectionsGiveTheirMessages)
{
    // Each body lacks a different part. The expected texts are compared verbatim, including their
    // mix of \r\n and a lone \r. A fault without a faultstring gives only the first sentence.
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"<Envelope><Body><Fault><faultcode>x</faultcode></Fault></Body></Envelope>", "Сервис вернул ошибку!"},
        {"<Envelope><Body><Fault><faultstring>Неверный пароль</faultstring></Fault></Body></Envelope>",
         "Сервис вернул ошибку!\r\nНеверный пароль"},
        {"<Envelope><Header/></Envelope>", "Неправильная структура ответа от сервиса!\rНе найдена секция \"Body\""},
        {"<Envelope><Body/></Envelope>", "Неправильная структура ответа от сервиса\r\n(Не найден элемент GetReqListResponse)!"},
        {"<Envelope><Body><GetReqListResponse/></Body></Envelope>",
         "Неправильная структура ответа от сервиса\r\n(Не найден элемент GetReqListResult)!"},
    };
    for (const auto& c : cases) {
        // Every body is read for GetReqList, so the missing elements are named GetReqListResponse
        // and GetReqListResult.
        EXPECT_EQ(messageOf([&] { ServiceResponse(QString::fromUtf8(c.body)).methodResult(QStringLiteral("GetReqList")); }),
                  QString::fromUtf8(c.message))
            << c.body;
    }
}

TEST(ServiceDates, ReadTheServiceForms)
{
    EXPECT_EQ(parseServiceDateTime(QStringLiteral("2024-03-05T10:20:30")), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    // Fractional seconds and the offset are dropped, and the clock reading 10:20:30 is kept.
    EXPECT_EQ(parseServiceDateTime(QStringLiteral("2024-03-05T10:20:30.123+03:00")), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    EXPECT_EQ(parseServiceDate(QStringLiteral("2024-03-05")), QDate(2024, 3, 5));
    // A date followed by a midnight time is still accepted as a date. The dotted day-first form is
    // not accepted.
    EXPECT_EQ(parseServiceDate(QStringLiteral("2024-03-05T00:00:00")), QDate(2024, 3, 5));
    EXPECT_FALSE(parseServiceDate(QStringLiteral("05.03.2024")).isValid());
}

// Each test gets a fresh service and a transport pointed at it with a 120000 ms timeout. That
// timeout is long enough that only a test which shortens it sees a time-out.
class TransportTest : public ::testing::Test {
protected:
    testsupport::DepartmentService m_service;
    HttpTransport m_transport;

    void SetUp() override { m_transport.setSettings({m_service.url(), {}, {}, {}, 120000}); }
};

TEST_F(TransportTest, ACallReachesTheDepartmentWithItsActionAndReadsRussianRecords)
{
    const ServiceResponse response(callDepartment(m_transport, QStringLiteral("GetSP_ReqReason"),
                                                  {{QStringLiteral("LPU_ID"), QStringLiteral("0101001")},
                                                   {QStringLiteral("Password"), QStringLiteral("demo-pass")}}));
    const pugi::xml_node result = response.methodResult(QStringLiteral("GetSP_ReqReason"));
    QStringList names;
    // Each child of the result is one record. Its NAME text is collected so that a failure lists
    // everything that was read.
    for (pugi::xml_node record = result.first_child(); record; record = record.next_sibling())
        names.append(nodeText(findChildNode(record, QStringLiteral("NAME"))));
    EXPECT_TRUE(names.contains(QStringLiteral("новый пациент"))) << names.join(u',').toStdString();
}

TEST_F(TransportTest, AWrongPasswordComesBackAsTheServiceFault)
{
    // A wrong password is answered with a fault. post still returns the text, and only reading the
    // body raises the error.
    const QString text = callDepartment(m_transport, QStringLiteral("GetSP_MNN"),
                                        {{QStringLiteral("LPU_ID"), QStringLiteral("0101001")},
                                         {QStringLiteral("Password"), QStringLiteral("wrong")}});
    const QString message = messageOf([&] { ServiceResponse(text).responseBody(); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Сервис вернул ошибку!\r\n"))) << message.toStdString();
    // The message is longer than the prefix alone because the fault's own text follows it.
    EXPECT_GT(message.size(), QStringLiteral("Сервис вернул ошибку!\r\n").size());
}

TEST_F(TransportTest, ASlowServiceEndsTheCallAtTheTimeOut)
{
    // The GetSP_MNN answer is delayed by 5 while the timeout is cut to 1000 ms. Ending in under
    // 4500 ms shows that the time-out, not the answer, ended the call.
    m_service.operate({QStringLiteral("switch"), QStringLiteral("--delay"), QStringLiteral("GetSP_MNN=5")});
    m_transport.setSettings({m_service.url(), {}, {}, {}, 1000});
    QElapsedTimer timer;
    timer.start();
    const QString message = messageOf([&] {
        callDepartment(m_transport, QStringLiteral("GetSP_MNN"),
                       {{QStringLiteral("LPU_ID"), QStringLiteral("0101001")}, {QStringLiteral("Password"), QStringLiteral("demo-pass")}});
    });
    EXPECT_LT(timer.elapsed(), 4500);
    // The time-out error names both the URL and the SOAPAction the call used.
    EXPECT_TRUE(message.contains(QStringLiteral(" - URL:") + m_service.url() + QStringLiteral(" - SOAPAction:"))) << message.toStdString();
}

TEST(TransportStatus, A404IsAnErrorAndA500IsReadAsAnAnswer)
{
    testsupport::CannedHttpServer missing(404, "Not Found", "<html/>");
    HttpTransport transport;
    transport.setSettings({QString::fromLatin1(missing.url()), {}, {}, {}, 5000});
    // A 404 throws, and the message carries the status text, the code and the URL.
    EXPECT_EQ(messageOf([&] { transport.post(QStringLiteral("x"), QStringLiteral("<a/>")); }),
              QStringLiteral("Веб-сервис ответил ошибкой HTTP 404.\nNot Found (404) - '%1'").arg(QString::fromLatin1(missing.url())));

    testsupport::CannedHttpServer fault(500, "Internal Server Error",
                                        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                                        "<soap:Fault><faultstring>Сбой сервиса</faultstring></soap:Fault></soap:Body></soap:Envelope>");
    transport.setSettings({QString::fromLatin1(fault.url()), {}, {}, {}, 5000});
    // A 500 with a SOAP body is returned as text rather than thrown, so the fault inside it is
    // reported through ServiceResponse.
    const QString text = transport.post(QStringLiteral("x"), QStringLiteral("<a/>"));
    EXPECT_EQ(messageOf([&] { ServiceResponse(text).responseBody(); }), QStringLiteral("Сервис вернул ошибку!\r\nСбой сервиса"));
}

TEST(TransportStatus, NobodyListeningIsANetworkErrorWithUrlAndAction)
{
    HttpTransport transport;
    // Nothing answers on port 1 of the loopback, so the call fails to connect, and the 2000 ms
    // timeout bounds the wait.
    transport.setSettings({QStringLiteral("http://127.0.0.1:1/webservices"), {}, {}, {}, 2000});
    const QString message = messageOf([&] { transport.post(QStringLiteral("urn:a/B"), QStringLiteral("<a/>")); });
    EXPECT_TRUE(message.endsWith(QStringLiteral(" - URL:http://127.0.0.1:1/webservices - SOAPAction:urn:a/B"))) << message.toStdString();
}

}  // namespace

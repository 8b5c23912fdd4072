// How a call of the service fails: in Russian first, the technical detail on a second line,
// never with a login or password written into the address, only over http and https, and
// never longer than its deadline. And what a large answer costs in memory.

#include "core/AppError.h"
#include "core/SettingsList.h"
#include "exchange/HttpTransport.h"
#include "exchange/ServiceCall.h"
#include "exchange/TransportPreparation.h"
#include "support/CannedHttpServer.h"
#include "support/CaseName.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>

using namespace exchange;

namespace {

const QString kSecret = QStringLiteral("Zx81-secret");

QString failureOf(const QString& url, int timeoutMs = 5000, qint64 deadlineMs = 60000)
{
    HttpTransport transport;
    TransportSettings settings;
    settings.url = url;
    settings.timeoutMs = timeoutMs;
    settings.callDeadlineMs = deadlineMs;
    transport.setSettings(settings);
    try {
        const QString answer = transport.post(QStringLiteral("urn:a/B"), QStringLiteral("<a/>"));
        return QStringLiteral("<answer>") + answer;
    } catch (const core::AppError& error) {
        return error.message();
    }
}

// "http://127.0.0.1:PORT/webservices" with a login and password written in.
QString withCredentials(const QByteArray& url)
{
    return QString::fromLatin1(url).replace(QStringLiteral("http://"), QStringLiteral("http://user:") + kSecret + u'@');
}

struct FailureCase {
    const char* name;
    std::function<QString()> call;  // makes the failing call, returns its message
    QString sentence;
};

class TransportFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(TransportFailureTest, SaysWhatHappenedInRussianThenGivesTheDetail)
{
    const QString message = GetParam().call();
    const QStringList lines = message.split(u'\n');
    ASSERT_EQ(lines.size(), 2) << message.toStdString();
    EXPECT_EQ(lines[0], GetParam().sentence);
    EXPECT_FALSE(lines[1].trimmed().isEmpty());
    EXPECT_FALSE(message.contains(kSecret)) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    CommonFailures, TransportFailureTest,
    ::testing::Values(
        FailureCase{"NobodyListening",
                    [] { return failureOf(QStringLiteral("http://user:%1@127.0.0.1:1/webservices").arg(kSecret)); },
                    QStringLiteral("Нет соединения с веб-сервисом: сервер не принимает подключения по указанному адресу.")},
        FailureCase{"UnknownHost",
                    [] { return failureOf(QStringLiteral("http://user:%1@department.invalid/webservices").arg(kSecret)); },
                    QStringLiteral("Сервер веб-сервиса не найден: проверьте адрес веб-сервиса в настройках.")},
        FailureCase{"ServerErrorPage",
                    [] {
                        testsupport::CannedHttpServer server(500, "Internal Server Error", "<html><body>Сбой</body></html>");
                        return failureOf(withCredentials(server.url()));
                    },
                    QStringLiteral("Веб-сервис ответил ошибкой HTTP 500.")},
        FailureCase{"NotFound",
                    [] {
                        testsupport::CannedHttpServer server(404, "Not Found", "<html/>");
                        return failureOf(withCredentials(server.url()));
                    },
                    QStringLiteral("Веб-сервис ответил ошибкой HTTP 404.")},
        FailureCase{"SlowAnswer",
                    [] {
                        testsupport::CannedHttpServer server(200, "OK", "<Envelope/>");
                        server.setAnswerDelay(3000);
                        return failureOf(withCredentials(server.url()), 1000);
                    },
                    QStringLiteral("Веб-сервис не ответил за отведённое время.")},
        FailureCase{"PlainServerBehindHttps",
                    [] {
                        testsupport::CannedHttpServer server(200, "OK", "<Envelope/>");
                        return failureOf(withCredentials(server.url()).replace(QStringLiteral("http://"), QStringLiteral("https://")));
                    },
                    QStringLiteral("Не удалось установить защищённое соединение (TLS) с веб-сервисом: "
                                   "сертификат сервера не принят или сервер не поддерживает защищённое соединение.")}),
    testsupport::CaseName());

TEST(TransportAddress, AFileAddressIsNeverReadAsTheAnswer)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("answer.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Envelope><Body>local</Body></Envelope>");
    file.close();
    const QString message = failureOf(QStringLiteral("file://") + path);
    EXPECT_FALSE(message.startsWith(QStringLiteral("<answer>"))) << message.toStdString();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Адрес веб-сервиса должен начинаться с http:// или https://.\n")))
        << message.toStdString();
}

core::SettingsList addressSettings(const QString& address, const QString& minutes = {})
{
    core::SettingsList settings;
    settings.append(kServiceAddressKey, address);
    if (!minutes.isNull())
        settings.append(kServiceCallMinutesKey, minutes);
    return settings;
}

TEST(TransportAddress, OnlyHttpAndHttpsAddressesArePreparedAndTheRefusalHidesCredentials)
{
    const struct {
        const char* address;
        bool accepted;
    } cases[] = {
        {"http://dep.example/webservices", true},
        {"HTTPS://dep.example/webservices", true},
        {"file:///etc/passwd", false},
        {"ftp://user:Zx81-secret@dep.example/webservices", false},
        {"dep.example/webservices", false},
    };
    for (const auto& c : cases) {
        HttpTransport transport;
        QString message;
        try {
            prepareTransport(transport, addressSettings(QString::fromLatin1(c.address)), kNoServiceAddress);
        } catch (const core::AppError& error) {
            message = error.message();
        }
        EXPECT_EQ(message.isEmpty(), c.accepted) << c.address << ": " << message.toStdString();
        EXPECT_FALSE(message.contains(kSecret)) << message.toStdString();
        if (!c.accepted) {
            EXPECT_TRUE(message.endsWith(QStringLiteral("должен начинаться с http:// или https://."))) << message.toStdString();
        }
    }
}

TEST(TransportDeadline, TheSettingGivesTheDeadlineInMinutesAndTenByDefault)
{
    const struct {
        const char* minutes;  // nullptr: no such setting
        qint64 expectedMs;
    } cases[] = {{nullptr, 600000}, {"3", 180000}, {"", 600000}, {"abc", 600000}, {"0", 600000}, {"-5", 600000}};
    for (const auto& c : cases) {
        HttpTransport transport;
        prepareTransport(transport,
                         addressSettings(QStringLiteral("http://dep.example/webservices"),
                                         c.minutes ? QString::fromLatin1(c.minutes) : QString()),
                         kNoServiceAddress);
        EXPECT_EQ(transport.settings().callDeadlineMs, c.expectedMs) << (c.minutes ? c.minutes : "(none)");
        EXPECT_EQ(transport.settings().timeoutMs, 120000);
    }
}

TEST(TransportAnswerSize, TheSettingGivesTheLargestAnswerInMegabytesAnd256ByDefault)
{
    constexpr qint64 kMegabyte = 1024 * 1024;
    const struct {
        const char* megabytes;  // nullptr: no such setting
        qint64 expectedBytes;
    } cases[] = {{nullptr, 256 * kMegabyte}, {"1", kMegabyte},          {"600", 600 * kMegabyte}, {"", 256 * kMegabyte},
                 {"abc", 256 * kMegabyte}, {"0", 256 * kMegabyte},     {"-5", 256 * kMegabyte},  {"99999999999", 256 * kMegabyte}};
    for (const auto& c : cases) {
        core::SettingsList settings = addressSettings(QStringLiteral("http://dep.example/webservices"));
        if (c.megabytes)
            settings.append(kServiceAnswerMaxMbKey, QString::fromLatin1(c.megabytes));
        HttpTransport transport;
        prepareTransport(transport, settings, kNoServiceAddress);
        EXPECT_EQ(transport.settings().maxResponseBytes, c.expectedBytes) << (c.megabytes ? c.megabytes : "(none)");
    }
}

// A service that sends a byte every so often never trips the silence time-out; the deadline
// still ends the call.
TEST(TransportDeadline, ATricklingServiceIsCutOffAtTheDeadline)
{
    testsupport::CannedHttpServer server(200, "OK", QByteArray(200, 'x'));
    server.setTrickleInterval(100);
    QElapsedTimer timer;
    timer.start();
    const QString message = failureOf(QString::fromLatin1(server.url()), 1000, 1500);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Обращение к веб-сервису длилось дольше 2 с и было прервано.\n")))
        << message.toStdString();
}

// The resident memory the process reached since the last reset, in bytes; nothing when the
// kernel cannot reset the mark.
std::optional<qint64> peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return std::nullopt;
}

bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// An answer carrying a large attachment, as the service sends stored archives in base64.
QByteArray largeAnswer(qsizetype payloadBytes)
{
    QByteArray answer("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                      "<GetReqResponse><GetReqResult><Запись><ID>1</ID><NAME>Заявка</NAME><TEXT>");
    answer.reserve(payloadBytes + 1024);
    answer.append(QByteArray(payloadBytes, 'A'));
    answer.append("</TEXT></Запись></GetReqResult></GetReqResponse></soap:Body></soap:Envelope>");
    return answer;
}

TEST(TransportMemory, ALargeAnswerCostsAtMostTwiceItsSize)
{
    constexpr qsizetype kPayload = 64 * 1024 * 1024;
    std::unique_ptr<testsupport::CannedHttpServer> server;
    qsizetype answerSize = 0;
    {
        const QByteArray answer = largeAnswer(kPayload);
        answerSize = answer.size();
        server = std::make_unique<testsupport::CannedHttpServer>(200, "OK", answer);
    }
    HttpTransport transport;
    TransportSettings settings;
    settings.url = QString::fromLatin1(server->url());
    transport.setSettings(settings);
    if (!resetPeakResident())
        GTEST_SKIP() << "the kernel does not reset the peak resident size";
    const std::optional<qint64> before = peakResidentBytes();
    ASSERT_TRUE(before);
    qsizetype found = 0;
    {
        const ServiceCall call(transport, QStringLiteral("GetReq"), {});
        found = qsizetype(std::strlen(call.result().first_child().child("TEXT").text().get()));
    }
    const std::optional<qint64> after = peakResidentBytes();
    ASSERT_TRUE(after);
    EXPECT_EQ(found, kPayload);
    const double ratio = double(*after - *before) / double(answerSize);
    RecordProperty("peak_ratio", std::to_string(ratio));
    EXPECT_LE(ratio, 2.0) << "peak grew by " << (*after - *before) / (1024 * 1024) << " MB for an answer of "
                          << answerSize / (1024 * 1024) << " MB";
}

}  // namespace

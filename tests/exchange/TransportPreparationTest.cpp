/*
 * Checks how prepareTransport copies the service address and the proxy settings from a settings
 * list into an HttpTransport, and how the transport behaves once it is prepared. Each test builds
 * a fresh transport and prepares or configures it. It then either inspects settings() or posts a
 * SOAP envelope to a canned server or to the department service helper. This checks the
 * preparation, the proxy route and the wait callback end to end.
 */
#include "core/AppError.h"
#include "core/SettingsList.h"
#include "exchange/HttpTransport.h"
#include "exchange/SoapEnvelope.h"
#include "exchange/TransportPreparation.h"
#include "support/CannedHttpServer.h"
#include "support/DepartmentService.h"

#include <gtest/gtest.h>

using namespace exchange;

namespace {

// Builds the four entries prepareTransport reads, under the exact key names it looks up. An empty
// proxy entry means no proxy.
core::SettingsList settingsOf(const QString& address, const QString& proxy, const QString& user, const QString& password)
{
    core::SettingsList settings;
    settings.append(QStringLiteral("Stavrel-ServiceAdress"), address);
    settings.append(QStringLiteral("ServiceProxy"), proxy);
    settings.append(QStringLiteral("ServiceProxyUser"), user);
    settings.append(QStringLiteral("ServiceProxyPassword"), password);
    return settings;
}

TEST(TransportPreparation, TakesTheAddressAndTheProxyWithItsCredentialsOnlyWhenAProxyIsSet)
{
    // The third case pads the address with spaces, and the expected url is the trimmed one. A
    // proxy user is expected only in the case that sets a proxy.
    const struct {
        const char* address;
        const char* proxy;
        const char* expectedUser;
    } cases[] = {
        {"http://dep.example/webservices", "", ""},
        {"http://dep.example/webservices", "http://proxy.example:3128", "proxyuser"},
        {" http://dep.example/webservices ", "", ""},
    };
    for (const auto& c : cases) {
        HttpTransport transport;
        // Every text field is preset to "old", so the checks show that prepareTransport overwrites
        // the url and proxy fields even with empty values. The 5000 ms timeout, which it leaves
        // alone, survives.
        transport.setSettings({QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old"), 5000});
        prepareTransport(transport,
                         settingsOf(QString::fromLatin1(c.address), QString::fromLatin1(c.proxy), QStringLiteral("proxyuser"), QStringLiteral("s3cret")),
                         kNoServiceAddress);
        EXPECT_EQ(transport.settings().url, QStringLiteral("http://dep.example/webservices"));
        EXPECT_EQ(transport.settings().proxy, QString::fromLatin1(c.proxy));
        EXPECT_EQ(transport.settings().proxyUser, QString::fromLatin1(c.expectedUser));
        // The password is empty exactly when no proxy is given, so "s3cret" is taken only together
        // with a proxy.
        EXPECT_EQ(transport.settings().proxyPassword.isEmpty(), QString::fromLatin1(c.proxy).isEmpty());
        EXPECT_EQ(transport.settings().timeoutMs, 5000);
    }
}

TEST(TransportPreparation, AnEmptyAddressStopsWithTheExchangesOwnMessage)
{
    // A whitespace-only address counts as empty. The error carries whichever message the caller
    // passes, so each exchange keeps its own wording.
    for (const QString& message : {kNoAddressForReferenceUpdate, kNoServiceAddress}) {
        HttpTransport transport;
        try {
            prepareTransport(transport, settingsOf(QStringLiteral("  "), {}, {}, {}), message);
            ADD_FAILURE() << "no error";
        } catch (const core::AppError& error) {
            EXPECT_EQ(error.message(), message);
        }
    }
    EXPECT_EQ(kNoAddressForReferenceUpdate, QStringLiteral("Укажите в настройках программы \"Quendal\" адрес веб-сервиса!"));
    EXPECT_EQ(kNoServiceAddress, QStringLiteral("Укажите в настройках адрес веб-сервиса!"));
}

// With a proxy set, the call goes to the proxy, whatever the service address.
TEST(TransportPreparation, ACallGoesThroughTheProxy)
{
    testsupport::CannedHttpServer proxy(200, "OK", "<Envelope><Body><PingResponse><PingResult>через прокси</PingResult></PingResponse></Body></Envelope>");
    HttpTransport transport;
    transport.setSettings({{}, {}, {}, {}, 5000});
    // The proxy is the canned server's url cut before "/webservices". The service address points
    // at port 1 on the loopback, so the canned reply can only have come through the proxy.
    const QByteArray proxyUrl = proxy.url().left(proxy.url().indexOf("/webservices"));
    prepareTransport(transport,
                     settingsOf(QStringLiteral("http://127.0.0.1:1/webservices"), QString::fromLatin1(proxyUrl),
                                QStringLiteral("user"), QStringLiteral("secret")),
                     kNoServiceAddress);
    EXPECT_TRUE(transport.post(soapAction(QStringLiteral("Ping")), buildEnvelope(QStringLiteral("Ping"), {}))
                    .contains(QStringLiteral("через прокси")));
}

// A window repaints its progress while a call waits: the transport keeps calling back.
TEST(TransportPreparation, AWaitingCallPulsesItsWaitHandler)
{
    testsupport::DepartmentService service;
    // The service holds back its GetActualReqDates answer by 2, which gives the transport's wait
    // loop time to call the handler more than once.
    service.operate({QStringLiteral("switch"), QStringLiteral("--delay"), QStringLiteral("GetActualReqDates=2")});
    HttpTransport transport;
    transport.setSettings({service.url(), {}, {}, {}, 10000});
    int pulses = 0;
    transport.setWaitHandler([&pulses] { ++pulses; });
    transport.post(soapAction(QStringLiteral("GetActualReqDates")), buildEnvelope(QStringLiteral("GetActualReqDates"), {}));
    // At least two calls show that the handler is called repeatedly while the call waits, not just
    // once.
    EXPECT_GE(pulses, 2);
}

}  // namespace

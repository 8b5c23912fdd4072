#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace exchange {

// Where and how the Department's service is reached.
struct TransportSettings {
    QString url;
    QString proxy;  // empty: a direct connection
    QString proxyUser;
    QString proxyPassword;
    int timeoutMs = 120000;                          // connecting, and then any silence while sending or receiving
    qint64 maxResponseBytes = 256LL * 1024 * 1024;  // a larger answer is refused, not swallowed
    // The whole call, however busy: a service that trickles a byte now and then never trips the
    // silence time-out, and must not keep the program waiting without end.
    qint64 callDeadlineMs = 10LL * 60 * 1000;
};

// The one HTTP transport of the SOAP calls. Calls never overlap; each is synchronous.
// Not thread-safe: owned and used by the GUI thread.
class HttpTransport {
public:
    HttpTransport();
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    void setSettings(const TransportSettings& settings) { m_settings = settings; }
    const TransportSettings& settings() const { return m_settings; }

    // Called again and again while a call waits for the service (at least about once a second),
    // so that a window can repaint its progress text. It must not start another call.
    void setWaitHandler(std::function<void()> handler) { m_waitHandler = std::move(handler); }

    // Posts the envelope (sent as UTF-8) with the SOAP action and returns the response body as
    // UTF-8. Characters the WIN1251 code page cannot hold come back as "?", as everything the
    // service sends ends up in the database's code page. An HTTP status of 500 that carries a
    // SOAP fault is a normal answer; any other status of 300 or more, every network failure and
    // a call past its deadline raise core::AppError: a Russian sentence for the common failures,
    // then the technical detail on a line of its own. No message ever shows a login or password
    // written into the address. Only http and https addresses are reached.
    // The body is held once: a large answer costs about its own size, not a multiple of it.
    QByteArray postUtf8(const QString& soapAction, const QString& envelope);

    // The same, as text, for answers the caller reads as a whole.
    QString post(const QString& soapAction, const QString& envelope);

private:
    TransportSettings m_settings;
    std::function<void()> m_waitHandler;
    struct Curl;
    std::unique_ptr<Curl> m_curl;
};

}  // namespace exchange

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
    int timeoutMs = 120000;                          // connecting, sending and receiving each
    qint64 maxResponseBytes = 512LL * 1024 * 1024;  // a larger answer is refused, not swallowed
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

    // Posts the envelope (sent as UTF-8) with the SOAP action and returns the response body.
    // Characters the WIN1251 code page cannot hold come back as "?", as everything the
    // service sends ends up in the database's code page. An HTTP status of 500 is a normal
    // answer (it carries the SOAP fault); any other status of 300 or more, and every network
    // failure, raise core::AppError with the texts the administrators know.
    QString post(const QString& soapAction, const QString& envelope);

private:
    TransportSettings m_settings;
    std::function<void()> m_waitHandler;
    struct Curl;
    std::unique_ptr<Curl> m_curl;
};

}  // namespace exchange

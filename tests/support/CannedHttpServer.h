#pragma once

#include <QByteArray>

#include <atomic>
#include <thread>

namespace testsupport {

// A loopback HTTP server that answers every request with one fixed response: for answers the
// Department's stand-in never gives (a 404, an envelope with odd prefixes).
class CannedHttpServer {
public:
    CannedHttpServer(int status, const QByteArray& reason, const QByteArray& body);
    ~CannedHttpServer();

    QByteArray url() const;

    // A slow service: waits `ms` before answering.
    void setAnswerDelay(int ms) { m_delayMs = ms; }
    // A service that never goes quiet yet hardly ever finishes: sends the head of its answer,
    // then the body one byte every `ms`.
    void setTrickleInterval(int ms) { m_trickleMs = ms; }

private:
    void serve();
    void answer(int client);
    // Sleeps in short steps; false when the server is stopping.
    bool pause(int ms) const;

    int m_listener = -1;
    int m_port = 0;
    QByteArray m_response;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_delayMs{0};
    std::atomic<int> m_trickleMs{0};
    std::thread m_thread;
};

}  // namespace testsupport

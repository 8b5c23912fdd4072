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

private:
    void serve();

    int m_listener = -1;
    int m_port = 0;
    QByteArray m_response;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace testsupport

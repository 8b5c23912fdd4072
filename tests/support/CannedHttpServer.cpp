#include "support/CannedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace testsupport {

CannedHttpServer::CannedHttpServer(int status, const QByteArray& reason, const QByteArray& body)
{
    m_response = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: text/xml; charset=utf-8\r\n"
                 "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back.
    address.sin_port = 0;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_listener, 8) != 0)
        throw std::runtime_error("cannot listen on loopback");
    socklen_t length = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Started last, after m_response and m_port are set, because serve reads them.
    m_thread = std::thread([this] { serve(); });
}

CannedHttpServer::~CannedHttpServer()
{
    // serve polls with a 100 ms timeout and pause sleeps in 20 ms steps, so the thread sees the
    // flag soon and join returns.
    m_stop = true;
    m_thread.join();
    close(m_listener);
}

QByteArray CannedHttpServer::url() const
{
    return "http://127.0.0.1:" + QByteArray::number(m_port) + "/webservices";
}

void CannedHttpServer::serve()
{
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        // A timeout or error loops back to recheck m_stop.
        if (poll(&waiting, 1, 100) <= 0)
            continue;
        const int client = accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        // Read the request head and body (as much as arrives promptly), then answer.
        char buffer[65536];
        QByteArray request;
        pollfd reading{client, POLLIN, 0};
        while (poll(&reading, 1, 200) > 0) {
            const ssize_t got = read(client, buffer, sizeof buffer);
            if (got <= 0)
                break;
            request.append(buffer, got);
            const qsizetype head = request.indexOf("\r\n\r\n");
            if (head >= 0) {
                const qsizetype lengthAt = request.toLower().indexOf("content-length:");
                // 15 is the length of "content-length:". The header is found in a lowercased copy
                // whose offsets match the original. "Content-Length: 42\r\n" gives " 42", trimmed
                // to 42. Without the header the length is 0, so the head alone ends the read.
                const qsizetype length = lengthAt < 0 ? 0 : request.mid(lengthAt + 15, request.indexOf('\r', lengthAt) - lengthAt - 15).trimmed().toLongLong();
                if (request.size() - head - 4 >= length)
                    break;
            }
        }
        answer(client);
        close(client);
    }
}

void CannedHttpServer::answer(int client)
{
    if (!pause(m_delayMs))
        return;
    const int trickle = m_trickleMs;
    const qsizetype head = m_response.indexOf("\r\n\r\n") + 4;
    qsizetype sent = 0;
    while (sent < m_response.size()) {
        // The head goes at once, the body byte by byte when trickling.
        const size_t chunk = trickle > 0 && sent >= head ? 1 : static_cast<size_t>((trickle > 0 ? head : m_response.size()) - sent);
        const ssize_t wrote = send(client, m_response.constData() + sent, chunk, MSG_NOSIGNAL);
        // The peer closed or failed. MSG_NOSIGNAL keeps a closed socket from raising SIGPIPE.
        if (wrote <= 0)
            return;
        sent += wrote;
        if (trickle > 0 && !pause(trickle))
            return;
    }
}

bool CannedHttpServer::pause(int ms) const
{
    // Waits round up to whole 20 ms steps: 30 ms sleeps 40 ms. For 0 or less it does not sleep and
    // only reports m_stop.
    for (int waited = 0; waited < ms; waited += 20) {
        if (m_stop)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return !m_stop;
}

}  // namespace testsupport

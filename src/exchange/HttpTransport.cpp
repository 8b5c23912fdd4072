#include "exchange/HttpTransport.h"

#include "core/AppError.h"
#include "exchange/ResponseRepertoire.h"
#include "exchange/ServiceAddress.h"
#include "exchange/TransportFailureText.h"
#include "exchange/TransportPreparation.h"

#include <QElapsedTimer>
#include <QList>

#include <curl/curl.h>

namespace exchange {
namespace {

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Ends a call that neither sends nor receives a byte for the time-out: the way the
// system's HTTP client measures its send and receive time-outs. Ends any call, busy or not,
// at its deadline.
struct Activity {
    curl_off_t sent = -1;
    curl_off_t received = -1;
    QElapsedTimer quiet;
    QElapsedTimer sinceStart;
    qint64 timeoutMs = 0;
    qint64 deadlineMs = 0;
    bool timedOut = false;
    bool pastDeadline = false;
    const std::function<void()>* waitHandler = nullptr;
};

int watchActivity(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent)
{
    auto* activity = static_cast<Activity*>(user);
    if (activity->waitHandler && *activity->waitHandler) {
        try {
            (*activity->waitHandler)();
        } catch (...) {
            return 1;  // nothing may escape into the C library: the call ends as aborted
        }
    }
    if (activity->sinceStart.elapsed() > activity->deadlineMs) {
        activity->pastDeadline = true;
        return 1;
    }
    if (sent != activity->sent || received != activity->received || !activity->quiet.isValid()) {
        activity->sent = sent;
        activity->received = received;
        activity->quiet.start();
        return 0;
    }
    if (activity->quiet.elapsed() > activity->timeoutMs) {
        activity->timedOut = true;
        return 1;
    }
    return 0;
}

struct Reply {
    QByteArray body;
    QByteArray statusLine;
    qint64 limit = 0;
    bool tooLarge = false;
};

size_t collectBody(char* data, size_t size, size_t count, void* user)
{
    auto* reply = static_cast<Reply*>(user);
    const size_t bytes = size * count;
    if (reply->body.size() + static_cast<qint64>(bytes) > reply->limit) {
        reply->tooLarge = true;
        return 0;  // ends the transfer
    }
    reply->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

// An announced length within the limit is reserved at once: the body then never moves while it
// grows, and a large answer never needs room for two copies of itself. An announced length
// beyond the limit ends the call before a byte of the body is taken.
bool acceptAnnouncedLength(Reply& reply, const QByteArray& line)
{
    static constexpr QByteArrayView kName = "content-length:";
    if (line.size() <= kName.size() || QByteArrayView(line).first(kName.size()).compare(kName, Qt::CaseInsensitive) != 0)
        return true;
    bool ok = false;
    const qint64 length = line.mid(kName.size()).trimmed().toLongLong(&ok);
    if (ok && length > reply.limit) {
        reply.tooLarge = true;
        return false;
    }
    if (ok && length > reply.body.capacity())
        reply.body.reserve(static_cast<qsizetype>(length));
    return true;
}

// Keeps the last status line: after a redirect or "100 Continue" the final one counts.
size_t collectHeader(char* data, size_t size, size_t count, void* user)
{
    auto* reply = static_cast<Reply*>(user);
    const QByteArray line(data, static_cast<qsizetype>(size * count));
    if (line.startsWith("HTTP/"))
        reply->statusLine = line.trimmed();
    else if (!acceptAnnouncedLength(*reply, line))
        return 0;  // ends the transfer
    return size * count;
}

// A status of 500 is the service's answer only when it carries a SOAP fault; a proxy's or a web
// server's own error page with that status is a failure of the call.
bool carriesFault(const QByteArray& body)
{
    return body.contains("Fault") || body.contains("fault") || body.contains("FAULT");
}

QString reasonPhrase(const QByteArray& statusLine)
{
    // "HTTP/1.1 404 Not Found" -> "Not Found"
    const QList<QByteArray> parts = statusLine.split(' ');
    return parts.size() > 2 ? QString::fromLatin1(statusLine.mid(parts[0].size() + parts[1].size() + 2)) : QString();
}

}  // namespace

struct HttpTransport::Curl {
    std::unique_ptr<CURL, CurlDeleter> handle;
};

HttpTransport::HttpTransport() : m_curl(std::make_unique<Curl>())
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

HttpTransport::~HttpTransport() = default;

QString HttpTransport::post(const QString& soapAction, const QString& envelope)
{
    return QString::fromUtf8(postUtf8(soapAction, envelope));
}

QByteArray HttpTransport::postUtf8(const QString& soapAction, const QString& envelope)
{
    if (!m_curl->handle)
        m_curl->handle.reset(curl_easy_init());
    CURL* curl = m_curl->handle.get();
    curl_easy_reset(curl);

    const QString shownUrl = withoutCredentials(m_settings.url);
    const QString callDetail = QStringLiteral(" - URL:%1 - SOAPAction:%2").arg(shownUrl, soapAction);
    const QByteArray url = m_settings.url.toUtf8();
    const QByteArray body = envelope.toUtf8();
    const QByteArray actionHeader = "SOAPAction: \"" + soapAction.toUtf8() + '"';
    std::unique_ptr<curl_slist, SlistDeleter> headers(curl_slist_append(nullptr, "Content-Type: text/xml; charset=\"utf-8\""));
    curl_slist_append(headers.get(), actionHeader.constData());
    curl_slist_append(headers.get(), "Expect:");

    Reply reply;
    reply.limit = m_settings.maxResponseBytes;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // An address of any other scheme ("file://") would read something else as the answer.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &collectHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Connecting, and then any time-out without a byte sent or received, end the call.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_settings.timeoutMs));
    Activity activity;
    activity.timeoutMs = m_settings.timeoutMs;
    activity.deadlineMs = m_settings.callDeadlineMs;
    activity.waitHandler = &m_waitHandler;
    activity.sinceStart.start();
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &watchActivity);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &activity);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const QByteArray proxy = m_settings.proxy.toUtf8();
    const QByteArray proxyUser = m_settings.proxyUser.toUtf8();
    const QByteArray proxyPassword = m_settings.proxyPassword.toUtf8();
    if (!proxy.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
    } else {
        curl_easy_setopt(curl, CURLOPT_PROXY, "");  // no proxy from the environment either
    }

    CURLcode code = curl_easy_perform(curl);
    if (activity.pastDeadline)
        throw core::AppError(callDeadlineText(m_settings.callDeadlineMs,
                                              QString::fromUtf8(curl_easy_strerror(CURLE_OPERATION_TIMEDOUT)) + callDetail));
    if (activity.timedOut)
        code = CURLE_OPERATION_TIMEDOUT;
    if (reply.tooLarge)
        throw core::AppError(answerTooLargeText(m_settings.maxResponseBytes, kServiceAnswerMaxMbKey, callDetail.mid(3)));
    if (code != CURLE_OK)
        throw core::AppError(networkFailureText(code, QString::fromUtf8(curl_easy_strerror(code)) + callDetail));
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300 && (status != 500 || !carriesFault(reply.body)))
        throw core::AppError(httpStatusText(status, QStringLiteral("%1 (%2) - '%3'").arg(reasonPhrase(reply.statusLine)).arg(status).arg(shownUrl)));
    keepWin1251Repertoire(reply.body);
    return std::move(reply.body);
}

}  // namespace exchange

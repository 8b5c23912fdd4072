/*
 * Builds the user's message for a failed service call: a Russian sentence chosen by the libcurl
 * code, or built from an HTTP status, a deadline or a size, followed by the technical detail on
 * its own line.
 */
#include "exchange/TransportFailureText.h"

#include <curl/curl.h>

namespace exchange {
namespace {

QString sentenceFor(int curlCode)
{
    // The caller's int is read as a CURLcode; any code not listed gives an empty sentence.
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Нет соединения с веб-сервисом: сервер не принимает подключения по указанному адресу.");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Веб-сервис не ответил за отведённое время.");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Сервер веб-сервиса не найден: проверьте адрес веб-сервиса в настройках.");
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("Прокси-сервер не найден: проверьте его адрес в настройках.");
    // Every TLS handshake and certificate failure shares one sentence.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return QStringLiteral("Не удалось установить защищённое соединение (TLS) с веб-сервисом: "
                              "сертификат сервера не принят или сервер не поддерживает защищённое соединение.");
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("Адрес веб-сервиса должен начинаться с http:// или https://.");
    // Send, receive and empty-answer failures all read as a connection broken before the answer
    // arrived.
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("Соединение с веб-сервисом прервалось до получения ответа.");
    default:
        return {};
    }
}

}  // namespace

QString networkFailureText(int curlCode, const QString& detail)
{
    const QString sentence = sentenceFor(curlCode);
    // An empty sentence leaves the detail alone, with no leading line break.
    return sentence.isEmpty() ? detail : sentence + u'\n' + detail;
}

QString httpStatusText(long status, const QString& detail)
{
    // For status 503 the text is the sentence with 503, a line break and the detail.
    return QStringLiteral("Веб-сервис ответил ошибкой HTTP %1.").arg(status) + u'\n' + detail;
}

QString callDeadlineText(qint64 deadlineMs, const QString& detail)
{
    constexpr qint64 kMinuteMs = 60000;
    // Whole minutes are shown in minutes and anything else in seconds rounded up: 600000 gives 10
    // min., 90000 gives 90 s, 1500 gives 2 s.
    const QString limit = deadlineMs % kMinuteMs == 0 ? QStringLiteral("%1 мин.").arg(deadlineMs / kMinuteMs)
                                                      : QStringLiteral("%1 с").arg((deadlineMs + 999) / 1000);
    return QStringLiteral("Обращение к веб-сервису длилось дольше %1 и было прервано.").arg(limit) + u'\n' + detail;
}

QString answerTooLargeText(qint64 limitBytes, const QString& settingKey, const QString& detail)
{
    constexpr qint64 kMegabyte = 1024 * 1024;
    // Whole mebibytes are shown as MB and anything else as the exact byte count: 268435456 gives
    // 256 MB, 1000 gives 1000 bytes.
    const QString limit = limitBytes % kMegabyte == 0 ? QStringLiteral("%1 МБ").arg(limitBytes / kMegabyte)
                                                      : QStringLiteral("%1 байт").arg(limitBytes);
    return QStringLiteral("Ответ веб-сервиса больше допустимых %1 и не принят. Наибольший размер ответа задаёт "
                          "параметр %2.")
               .arg(limit, settingKey) +
           u'\n' + detail;
}

}  // namespace exchange

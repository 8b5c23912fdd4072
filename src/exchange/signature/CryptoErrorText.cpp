/*
 * Turns the first error of the thread's OpenSSL queue into a message tail and empties the queue;
 * clearCryptoErrors only empties it.
 */
#include "exchange/signature/CryptoErrorText.h"

#include <openssl/err.h>

namespace exchange::signature {

QString cryptoErrorTail()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    QString text;
    if (code == 0) {
        text = QStringLiteral("Неизвестная ошибка");
    } else {
        const char* reason = ERR_reason_error_string(code);
        text = reason ? QString::fromUtf8(reason) : QStringLiteral("Ошибка библиотеки шифрования");
    }
    // Code 255 becomes "000000FF"; with no error queued the tail reads 0x00000000.
    const QString hex = QStringLiteral("%1").arg(static_cast<quint32>(code), 8, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("! (0x") + hex + QStringLiteral(")\r\n") + text + QLatin1Char('.');
}

void clearCryptoErrors()
{
    ERR_clear_error();
}

}  // namespace exchange::signature

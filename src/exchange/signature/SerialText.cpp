/*
 * Formats certificate serial numbers as grouped upper-case hexadecimal text, taken from the
 * content octets of their DER encoding.
 */
#include "exchange/signature/SerialText.h"

#include <QStringList>

#include <openssl/crypto.h>

#include <algorithm>

namespace exchange::signature {

QString serialTextOfBytes(const QByteArray& mostSignificantFirst)
{
    const QString hex = QString::fromLatin1(mostSignificantFirst.toHex()).toUpper();
    QStringList groups;
    // Groups are cut from the end: "0504030201" gives "0201", then "0403", then the short "05"
    // from the front.
    for (qsizetype end = hex.size(); end > 0; end -= 4) {
        const qsizetype start = std::max<qsizetype>(0, end - 4);
        groups.prepend(hex.mid(start, end - start));
    }
    return groups.join(QLatin1Char(' '));
}

QString serialText(const X509* certificate)
{
    unsigned char* buffer = nullptr;
    const int length = i2d_ASN1_INTEGER(X509_get0_serialNumber(certificate), &buffer);
    if (length <= 2)
        return {};
    const QByteArray der(reinterpret_cast<const char*>(buffer), length);
    OPENSSL_free(buffer);
    // Skip the tag and the length octets: a long-form length says how many octets follow it.
    const auto lengthByte = static_cast<unsigned char>(der[1]);
    // A length byte 0x81 means one more length octet follows, so the header is three octets.
    const qsizetype header = 2 + ((lengthByte & 0x80) ? (lengthByte & 0x7F) : 0);
    return serialTextOfBytes(der.mid(header));
}

}  // namespace exchange::signature

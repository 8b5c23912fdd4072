/*
 * Reads what the program shows of a certificate, using OpenSSL. The DER overload parses the bytes
 * and hands the X509 to the second overload, which converts validity times from UTC to local time,
 * takes the serial text, writes the subject as KEY=value lines and builds an owner name.
 * simpleName and clientDateTimeText serve lists of certificates. When reading a single field
 * fails, the OpenSSL error queue is cleared and the field is left empty; no exception is raised.
 */
#include "exchange/signature/CertificateInfo.h"

#include "core/AppError.h"
#include "exchange/signature/CryptoErrorText.h"
#include "exchange/signature/OpenSslHandles.h"
#include "exchange/signature/SerialText.h"


#include <openssl/objects.h>

#include <ctime>

namespace exchange::signature {
namespace {

// The attribute keys of the X.500 text form; others go by their OpenSSL short name, or as
// "OID." and the dotted identifier when OpenSSL has no name for them.
QString attributeKey(const ASN1_OBJECT* object)
{
    // NID_undef breaks out of the switch to take the dotted form, because OpenSSL has no short
    // name for it.
    switch (OBJ_obj2nid(object)) {
    case NID_commonName: return QStringLiteral("CN");
    case NID_surname: return QStringLiteral("SN");
    case NID_givenName: return QStringLiteral("G");
    case NID_title: return QStringLiteral("T");
    case NID_organizationName: return QStringLiteral("O");
    case NID_organizationalUnitName: return QStringLiteral("OU");
    case NID_localityName: return QStringLiteral("L");
    case NID_stateOrProvinceName: return QStringLiteral("S");
    case NID_countryName: return QStringLiteral("C");
    case NID_pkcs9_emailAddress: return QStringLiteral("E");
    case NID_streetAddress: return QStringLiteral("STREET");
    case NID_undef: break;
    default: return QString::fromLatin1(OBJ_nid2sn(OBJ_obj2nid(object)));
    }
    // With the last argument set to 1, OBJ_obj2txt writes the numeric identifier only, truncated
    // to fit the buffer.
    char dotted[128];
    OBJ_obj2txt(dotted, sizeof dotted, object, 1);
    return QStringLiteral("OID.") + QString::fromLatin1(dotted);
}

QString entryValue(const X509_NAME_ENTRY* entry)
{
    unsigned char* utf8 = nullptr;
    // ASN1_STRING_to_UTF8 allocates the UTF-8 copy. After conversion to QString it is released
    // with OPENSSL_free.
    const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
    if (length < 0) {
        clearCryptoErrors();
        return {};
    }
    QString value = QString::fromUtf8(reinterpret_cast<const char*>(utf8), length);
    OPENSSL_free(utf8);
    return value;
}

// The first value of the attribute in the name; empty when it has none.
QString firstValue(const X509_NAME* name, int nid)
{
    const int index = X509_NAME_get_index_by_NID(name, nid, -1);
    return index < 0 ? QString() : entryValue(X509_NAME_get_entry(name, index));
}

// Most specific attribute first, as the name is read aloud ("CN=..., O=..., C=...").
QStringList subjectLines(const X509_NAME* name)
{
    QStringList lines;
    // Walks from the last entry back to the first, so the encoded order is reversed.
    for (int i = X509_NAME_entry_count(name) - 1; i >= 0; --i) {
        const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name, i);
        lines << attributeKey(X509_NAME_ENTRY_get_object(entry)) + QLatin1Char('=') + entryValue(entry);
    }
    return lines;
}

QDateTime localTime(const ASN1_TIME* time)
{
    // ASN1_TIME_to_tm counts years from 1900 and months from 0, hence the offsets. A missing or
    // unreadable time gives an invalid QDateTime.
    std::tm parts{};
    if (!time || !ASN1_TIME_to_tm(time, &parts)) {
        clearCryptoErrors();
        return {};
    }
    const QDateTime utc(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                        QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
    return utc.toLocalTime();
}

}  // namespace

CertificateDetails CertificateInfo(const QByteArray& certificate)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(certificate.constData());
    const X509Ptr parsed(d2i_X509(nullptr, &bytes, certificate.size()));
    if (!parsed) {
        clearCryptoErrors();
        throw core::AppError(QStringLiteral("Не удалось загрузить сертификат!"));
    }
    return CertificateInfo(parsed.get());
}

CertificateDetails CertificateInfo(const X509* certificate)
{
    CertificateDetails details;
    details.notBefore = localTime(X509_get0_notBefore(certificate));
    details.notAfter = localTime(X509_get0_notAfter(certificate));
    details.serial = serialText(certificate);
    const X509_NAME* subject = X509_get_subject_name(certificate);
    details.subjectLines = subjectLines(subject);
    const QString surname = firstValue(subject, NID_surname);
    // For example, SN=A with G=B gives "A B". Without a surname the common name is used, and a
    // surname without G still gets its trailing blank.
    details.owner = surname.isEmpty() ? firstValue(subject, NID_commonName)
                                      : surname + QLatin1Char(' ') + firstValue(subject, NID_givenName);
    return details;
}

QString simpleName(const X509* certificate)
{
    const X509_NAME* subject = X509_get_subject_name(certificate);
    // The attributes are tried in this order, and the first non-empty value wins.
    for (const int nid : {NID_commonName, NID_organizationalUnitName, NID_organizationName, NID_pkcs9_emailAddress}) {
        const QString value = firstValue(subject, nid);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

QString clientDateTimeText(const QDateTime& moment)
{
    // A moment of exactly 00:00 shows only the date, in dd.MM.yyyy form.
    if (moment.time() == QTime(0, 0))
        return moment.date().toString(QStringLiteral("dd.MM.yyyy"));
    return moment.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

}  // namespace exchange::signature

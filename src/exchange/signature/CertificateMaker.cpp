/*
 * Issues a self-signed certificate and writes it as a PKCS#12 file. makeSelfSignedCertificate
 * checks the order and generates an RSA or GOST key. issue then builds the X509: subject and
 * issuer are the same name made from the owner text, the serial is either given or random, and the
 * signature uses the digest matching the key. The result returns the DER bytes, the serial text
 * and the path of the file, which is named after the serial digits. OpenSSL failures go through
 * fail, which appends the OpenSSL error text to the message.
 */
#include "exchange/signature/CertificateMaker.h"

#include "core/AppError.h"
#include "exchange/signature/CryptoErrorText.h"
#include "exchange/signature/GostEngine.h"
#include "exchange/signature/OpenSslHandles.h"
#include "exchange/signature/SerialText.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <openssl/objects.h>
#include <openssl/rand.h>

namespace exchange::signature {
namespace {

[[noreturn]] void fail(const QString& what)
{
    throw core::AppError(what + cryptoErrorTail());
}

// GOST keys need the gost engine loaded first. Generation uses the engine's parameter set named
// "A".
EvpPkeyPtr generateGostKey(int nid)
{
    if (!loadGostEngine())
        throw core::AppError(QStringLiteral("Модуль ГОСТ для OpenSSL (libengine-gost-openssl) не установлен"));
    const EvpPkeyCtxPtr context(EVP_PKEY_CTX_new_id(nid, nullptr));
    EVP_PKEY* key = nullptr;
    // The || chain stops at the first call that fails, so later steps never run on a context that
    // is only partly set up.
    if (!context || EVP_PKEY_keygen_init(context.get()) <= 0
        || EVP_PKEY_CTX_ctrl_str(context.get(), "paramset", "A") <= 0 || EVP_PKEY_keygen(context.get(), &key) <= 0)
        fail(QStringLiteral("Не удалось создать ключ ГОСТ Р 34.10-2012"));
    return EvpPkeyPtr(key);
}

EvpPkeyPtr generateKey(KeyAlgorithm algorithm)
{
    switch (algorithm) {
    case KeyAlgorithm::Gost2012_256: return generateGostKey(NID_id_GostR3410_2012_256);
    case KeyAlgorithm::Gost2012_512: return generateGostKey(NID_id_GostR3410_2012_512);
    case KeyAlgorithm::Rsa: break;
    }
    // RSA falls out of the switch to reach this point, producing a 2048-bit key through the
    // one-call EVP_PKEY_Q_keygen.
    EvpPkeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(2048)));
    if (!key)
        fail(QStringLiteral("Не удалось создать ключ RSA"));
    return key;
}

const EVP_MD* signingDigest(KeyAlgorithm algorithm)
{
    // Each key type is signed with a digest of its own family: GOST R 34.11-2012 of the matching
    // length for GOST keys, and SHA-256 for RSA.
    switch (algorithm) {
    case KeyAlgorithm::Gost2012_256: return EVP_get_digestbynid(NID_id_GostR3411_2012_256);
    case KeyAlgorithm::Gost2012_512: return EVP_get_digestbynid(NID_id_GostR3411_2012_512);
    case KeyAlgorithm::Rsa: break;
    }
    return EVP_sha256();
}

QByteArray randomSerial()
{
    QByteArray serial(8, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(serial.data()), static_cast<int>(serial.size()));
    // Clearing the top bit keeps the DER INTEGER positive, and setting bit 0 keeps the first byte
    // non-zero. For example, a first byte 0xFF becomes 0x7F, so the number keeps all eight bytes
    // with no 0x00 padding.
    serial[0] = static_cast<char>((serial[0] & 0x7F) | 0x01);  // positive and exactly eight bytes
    return serial;
}

void addNameEntry(X509_NAME* name, int nid, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    // Empty values are skipped rather than added as attributes.
    if (!value.isEmpty()
        && !X509_NAME_add_entry_by_NID(name, nid, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(utf8.constData()),
                                       static_cast<int>(utf8.size()), -1, 0))
        fail(QStringLiteral("Недопустимое имя владельца сертификата"));
}

X509NamePtr ownerName(const QString& owner)
{
    X509NamePtr name(X509_NAME_new());
    // For example, "  A  B  C " gives CN "A B C", SN "A" and G "B C". A single word leaves out SN
    // and G, so the name holds only C and CN.
    QStringList words = owner.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    addNameEntry(name.get(), NID_countryName, QStringLiteral("RU"));
    addNameEntry(name.get(), NID_commonName, owner.simplified());
    if (words.size() > 1) {
        addNameEntry(name.get(), NID_surname, words.takeFirst());
        addNameEntry(name.get(), NID_givenName, words.join(QLatin1Char(' ')));
    }
    return name;
}

void setSerial(X509* certificate, const QByteArray& serial)
{
    // The serial bytes are read as a big-endian number, then converted to the ASN1 INTEGER that
    // the certificate stores.
    const BignumPtr number(BN_bin2bn(reinterpret_cast<const unsigned char*>(serial.constData()),
                                     static_cast<int>(serial.size()), nullptr));
    const Asn1IntegerPtr integer(number ? BN_to_ASN1_INTEGER(number.get(), nullptr) : nullptr);
    if (!integer || !X509_set_serialNumber(certificate, integer.get()))
        fail(QStringLiteral("Недопустимый серийный номер сертификата"));
}

X509Ptr issue(const CertificateOrder& order, EVP_PKEY* key)
{
    X509Ptr certificate(X509_new());
    const X509NamePtr name = ownerName(order.owner);
    setSerial(certificate.get(), order.serial.isEmpty() ? randomSerial() : order.serial);
    // Validity is set from seconds since the epoch, so the stored times are UTC whatever zone the
    // QDateTime carries. Signing comes last, after every field is set.
    if (!X509_set_version(certificate.get(), X509_VERSION_3) || !X509_set_subject_name(certificate.get(), name.get())
        || !X509_set_issuer_name(certificate.get(), name.get()) || !X509_set_pubkey(certificate.get(), key)
        || !ASN1_TIME_set(X509_getm_notBefore(certificate.get()), order.validFrom.toSecsSinceEpoch())
        || !ASN1_TIME_set(X509_getm_notAfter(certificate.get()), order.validTo.toSecsSinceEpoch())
        || !X509_sign(certificate.get(), key, signingDigest(order.algorithm)))
        fail(QStringLiteral("Не удалось выпустить сертификат"));
    return certificate;
}

// A protected file encrypts the key and the certificate and carries an integrity code; an
// unprotected one holds them in clear, so it opens without any password.
QByteArray packPkcs12(const CertificateOrder& order, X509* certificate, EVP_PKEY* key)
{
    // In PKCS12_create, -1 for key encryption, certificate encryption and MAC iterations switches
    // each one off, and 0 selects OpenSSL's defaults. When withKey is false, no key is passed, so
    // the file holds the certificate alone.
    const QByteArray password = order.password.toUtf8();
    const bool protect = !order.password.isEmpty();
    const QByteArray friendlyName = order.owner.simplified().toUtf8();
    const Pkcs12Ptr file(PKCS12_create(protect ? password.constData() : nullptr, friendlyName.constData(),
                                       order.withKey ? key : nullptr, certificate, nullptr, protect ? 0 : -1,
                                       protect ? 0 : -1, 0, protect ? 0 : -1, 0));
    unsigned char* buffer = nullptr;
    // Given a null buffer pointer, i2d_PKCS12 allocates the buffer itself. Its bytes are copied
    // into the QByteArray before the buffer is freed.
    const int length = file ? i2d_PKCS12(file.get(), &buffer) : 0;
    if (length <= 0)
        fail(QStringLiteral("Не удалось записать сертификат в формате PKCS#12"));
    QByteArray bytes(reinterpret_cast<const char*>(buffer), length);
    OPENSSL_free(buffer);
    return bytes;
}

}  // namespace

MadeCertificate makeSelfSignedCertificate(const CertificateOrder& order, const QString& folder)
{
    if (order.owner.simplified().isEmpty())
        throw core::AppError(QStringLiteral("Не указан владелец сертификата"));
    // An invalid or inverted validity period is refused before any key is generated.
    if (!order.validFrom.isValid() || !order.validTo.isValid() || order.validTo <= order.validFrom)
        throw core::AppError(QStringLiteral("Неверный срок действия сертификата"));
    const EvpPkeyPtr key = generateKey(order.algorithm);
    const X509Ptr certificate = issue(order, key.get());

    MadeCertificate made;
    made.der = derOf(certificate.get());
    made.serial = serialText(certificate.get());
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw core::AppError(QStringLiteral("Не удалось создать папку \"%1\"").arg(folder));
    // The file name is the serial text with its spaces removed. WriteOnly truncates, so an
    // existing file of that name is overwritten.
    made.path = dir.filePath(QString(made.serial).remove(QLatin1Char(' ')) + QStringLiteral(".p12"));
    QFile file(made.path);
    if (!file.open(QIODevice::WriteOnly) || file.write(packPkcs12(order, certificate.get(), key.get())) < 0)
        throw core::AppError(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(made.path, file.errorString()));
    return made;
}

}  // namespace exchange::signature

/*
 * Lists, finds and signs with the certificates of folder-based stores. Each public method opens a
 * fresh CertificateStore on the folder storeFolder gives and passes it the one StorePasswords kept
 * here, so a protected file's password is asked at most once per run. Signing runs in a fixed
 * order: parse the given DER, find that certificate in the personal store, check its validity and
 * private key, take its digest, then build and encode the CMS message.
 */
#include "exchange/signature/Certificates.h"

#include "core/AppError.h"
#include "core/Prompts.h"
#include "exchange/signature/CertificateInfo.h"
#include "exchange/signature/CertificateStore.h"
#include "exchange/signature/CryptoErrorText.h"
#include "exchange/signature/SerialText.h"

#include <QDir>

#include <openssl/objects.h>

namespace exchange::signature {
namespace {

const QString kPersonalStore = QStringLiteral("MY");

X509Ptr parseDer(const QByteArray& bytes)
{
    const auto* der = reinterpret_cast<const unsigned char*>(bytes.constData());
    X509Ptr certificate(d2i_X509(nullptr, &der, bytes.size()));
    // A failed parse leaves errors in the queue; the caller reports the null result itself, and a
    // stale entry would otherwise show up in a later cryptoErrorTail.
    clearCryptoErrors();
    return certificate;
}

void checkValidity(const CertificateDetails& details)
{
    // Both ends are inclusive: a certificate is rejected only strictly before notBefore or
    // strictly after notAfter.
    const QDateTime now = QDateTime::currentDateTime();
    const QString period = QStringLiteral("Срок действия сертификата ЭП (с ") + clientDateTimeText(details.notBefore)
                         + QStringLiteral(" по ") + clientDateTimeText(details.notAfter) + QLatin1Char(')');
    if (now < details.notBefore)
        throw core::AppError(period + QStringLiteral(" еще не наступил!"));
    if (now > details.notAfter)
        throw core::AppError(period + QStringLiteral(" уже истек!"));
}

// The hash the certificate's signature algorithm names, e.g. SHA-256 for sha256WithRSAEncryption
// and Streebog-256 for the GOST R 34.10-2012 signature with GOST R 34.11-2012 (256 bit).
const EVP_MD* digestOf(const X509* certificate)
{
    // OBJ_find_sigid_algs maps the signature identifier to its digest; an unknown identifier, one
    // without a separate digest or a digest not available yields null, which signDetached reports
    // as an error.
    int digestNid = NID_undef;
    if (!OBJ_find_sigid_algs(X509_get_signature_nid(certificate), &digestNid, nullptr) || digestNid == NID_undef)
        return nullptr;
    return EVP_get_digestbynid(digestNid);
}

QByteArray encode(CMS_ContentInfo* message)
{
    unsigned char* buffer = nullptr;
    // With a null buffer pointer i2d_CMS_ContentInfo allocates the buffer itself; the bytes are
    // copied out and the buffer freed with OPENSSL_free.
    const int length = i2d_CMS_ContentInfo(message, &buffer);
    if (length <= 0)
        return {};
    QByteArray der(reinterpret_cast<const char*>(buffer), length);
    OPENSSL_free(buffer);
    return der;
}

}  // namespace

QStringList CertificateList::owners() const
{
    QStringList lines;
    for (const Entry& entry : entries) {
        // Entries without a simple name are skipped, so this list can be shorter than serials()
        // and its positions need not match.
        if (!entry.owner.isEmpty())
            lines << entry.owner;
    }
    return lines;
}

QStringList CertificateList::serials() const
{
    QStringList lines;
    for (const Entry& entry : entries)
        lines << entry.serial;
    return lines;
}

Certificates::Certificates(core::Prompts& prompts, QString personalStoreFolder)
    : m_prompts(prompts), m_personalFolder(std::move(personalStoreFolder)), m_passwords(prompts)
{
}

QString Certificates::storeFolder(const QString& storeName) const
{
    if (storeName.compare(kPersonalStore, Qt::CaseInsensitive) == 0)
        return m_personalFolder;
    // Another store is a sibling folder: with the personal folder /home/u/certs/MY, store ROOT
    // resolves to /home/u/certs/ROOT once cleanPath removes the "..".
    return QDir::cleanPath(m_personalFolder + QStringLiteral("/../") + storeName);
}

void Certificates::notFound(const QString& serial)
{
    m_prompts.error(QStringLiteral("Сертификат \"") + serial + QStringLiteral("\" не найден"));
}

CertificateList Certificates::listCertificates(const QString& storeName)
{
    const CertificateStore store(storeName, storeFolder(storeName), m_passwords, m_prompts);
    CertificateList list;
    if (store.isEmpty()) {
        notFound(QString());
        return list;
    }
    for (const StoredCertificate& stored : store.certificates())
        list.entries.append({simpleName(stored.certificate.get()), serialText(stored.certificate.get())});
    return list;
}

FoundCertificate Certificates::findCertificateBySerial(const QString& serial, const QString& owner)
{
    const CertificateStore store(kPersonalStore, m_personalFolder, m_passwords, m_prompts);
    if (store.isEmpty())
        notFound(QString());
    for (const StoredCertificate& stored : store.certificates()) {
        // Exact string equality, so the serial must be in serialText's grouped upper-case form,
        // such as "0403 0201".
        if (serialText(stored.certificate.get()) == serial)
            return {derOf(stored.certificate.get()), owner.isEmpty() ? simpleName(stored.certificate.get()) : owner};
    }
    notFound(serial);
    return {QByteArray(), owner};
}

DetachedSignature Certificates::signDetached(const QByteArray& data, const QByteArray& certificate)
{
    const CertificateStore store(kPersonalStore, m_personalFolder, m_passwords, m_prompts);
    if (certificate.isEmpty())
        throw core::AppError(QStringLiteral("В функцию не передан файл сертификата!"));
    const X509Ptr given = parseDer(certificate);
    if (!given)
        throw core::AppError(QStringLiteral("Не удалось загрузить сертификат!"));
    // The given bytes only identify the certificate; the store's own copy and its private key are
    // what sign.
    const StoredCertificate* signer = store.findByIssuerAndSerial(given.get());
    if (!signer)
        throw core::AppError(QStringLiteral("Сертификат не найден в личном хранилище ключей!"));

    const CertificateDetails details = CertificateInfo(signer->certificate.get());
    checkValidity(details);

    X509* signerCertificate = signer->certificate.get();
    // The key must be present and match the certificate's public key; the check's own errors are
    // cleared because the message below replaces them.
    const bool keyFits = signer->key && X509_check_private_key(signerCertificate, signer->key.get()) == 1;
    clearCryptoErrors();
    if (!keyFits)
        throw core::AppError(QStringLiteral(
            "Ошибка первого вызова CertGetCertificateContextProperty:\r\nНе найден закрытый ключ для сертификата!"));

    const EVP_MD* digest = digestOf(signerCertificate);
    if (!digest)
        throw core::AppError(QStringLiteral("Ошибка открытия контейнера \"") + signer->fileName + QLatin1Char('"')
                             + cryptoErrorTail());

    // Detached, the content signed as it is (no MIME canonicalisation), the signer's certificate
    // included, no signed attributes: the Department checks a bare PKCS#7 signature.
    const unsigned int flags = CMS_DETACHED | CMS_BINARY | CMS_NOATTR | CMS_NOSMIMECAP | CMS_PARTIAL;
    // CMS_PARTIAL leaves the message open so the signer can be added before CMS_final reads the
    // content from the memory BIO, hashes it and signs.
    const CmsPtr message(CMS_sign(nullptr, nullptr, nullptr, nullptr, flags));
    const BioPtr content = memoryBio(data);
    QByteArray signature;
    // A failure in any of the three CMS steps is shown with the library's reason and then ends in
    // the throw below, so a caller gets either a non-empty signature or an exception.
    if (!message || !CMS_add1_signer(message.get(), signerCertificate, signer->key.get(), digest, flags)
        || !CMS_final(message.get(), content.get(), nullptr, flags)) {
        m_prompts.error(QStringLiteral("Ошибка при определении размера подписи") + cryptoErrorTail());
    } else {
        signature = encode(message.get());
        if (signature.isEmpty())
            m_prompts.error(QStringLiteral("Ошибка второго вызова CryptSignMessage") + cryptoErrorTail());
    }
    if (signature.isEmpty())
        throw core::AppError(QStringLiteral("Ошибка при создании подписи PKCS7!"));
    return {signature, details.owner};
}

}  // namespace exchange::signature

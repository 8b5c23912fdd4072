/*
 * Loads a certificate store kept as a folder of files. The constructor creates or checks the
 * folder, loads the GOST engine before any file is parsed, and reads each readable file in name
 * order. readFile picks a path by suffix: PKCS#12 files go to readPkcs12, which gets the password
 * from StorePasswords and extracts the certificate and key, while certificate files are parsed as
 * DER first and then as PEM. Each result is appended to one vector, which findByIssuerAndSerial
 * searches in order.
 */
#include "exchange/signature/CertificateStore.h"

#include "core/AppError.h"
#include "core/Prompts.h"
#include "exchange/signature/CryptoErrorText.h"
#include "exchange/signature/GostEngine.h"
#include "exchange/signature/StorePasswords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/pem.h>

namespace exchange::signature {
namespace {

const QStringList kPkcs12Suffixes{QStringLiteral("p12"), QStringLiteral("pfx")};
const QStringList kCertificateSuffixes{QStringLiteral("cer"), QStringLiteral("crt"), QStringLiteral("der"),
                                       QStringLiteral("pem")};

void reportUnreadable(core::Prompts& prompts, const QString& path)
{
    prompts.error(QStringLiteral("Не удалось прочитать файл сертификата \"%1\"").arg(QFileInfo(path).fileName())
                  + cryptoErrorTail());
}

X509Ptr parseCertificate(const QByteArray& bytes)
{
    const auto* der = reinterpret_cast<const unsigned char*>(bytes.constData());
    // A failed DER attempt leaves errors on the OpenSSL queue. They are cleared before the PEM
    // attempt, so only a PEM failure is reported.
    if (X509* certificate = d2i_X509(nullptr, &der, bytes.size()))
        return X509Ptr(certificate);
    clearCryptoErrors();
    const BioPtr pem = memoryBio(bytes);
    return X509Ptr(PEM_read_bio_X509(pem.get(), nullptr, nullptr, nullptr));
}

}  // namespace

QString CertificateStore::openErrorText(const QString& name)
{
    const QString personal = name.compare(QLatin1String("MY"), Qt::CaseInsensitive) == 0 ? QStringLiteral("личного ")
                                                                                          : QString();
    return QStringLiteral("Ошибка при открытии ") + personal + QStringLiteral("хранилища ключей \"") + name
         + QStringLiteral("\"!");
}

CertificateStore::CertificateStore(const QString& name, const QString& folder, StorePasswords& passwords,
                                   core::Prompts& prompts)
{
    const QDir dir(folder);
    // An empty folder path, a folder that cannot be created and one that is not readable all raise
    // the same open error.
    if (folder.isEmpty() || !dir.mkpath(QStringLiteral(".")) || !QFileInfo(dir.path()).isReadable())
        throw core::AppError(openErrorText(name));
    loadGostEngine();
    // Only readable regular files are listed, sorted by name, and this sorting fixes the order of
    // the store.
    const QStringList files = dir.entryList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& file : files)
        readFile(dir.filePath(file), passwords, prompts);
}

void CertificateStore::readFile(const QString& path, StorePasswords& passwords, core::Prompts& prompts)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool pkcs12 = kPkcs12Suffixes.contains(suffix);
    // Suffixes are compared in lower case, so "CERT.PFX" counts as PKCS#12. Files with other
    // suffixes are skipped without any message.
    if (!pkcs12 && !kCertificateSuffixes.contains(suffix))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        prompts.error(QStringLiteral("Не удалось прочитать файл сертификата \"%1\": %2")
                          .arg(QFileInfo(path).fileName(), file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    if (pkcs12) {
        readPkcs12(path, bytes, passwords, prompts);
        return;
    }
    X509Ptr certificate = parseCertificate(bytes);
    if (!certificate) {
        reportUnreadable(prompts, path);
        return;
    }
    m_certificates.push_back({QFileInfo(path).fileName(), std::move(certificate), nullptr});
}

void CertificateStore::readPkcs12(const QString& path, const QByteArray& bytes, StorePasswords& passwords,
                                  core::Prompts& prompts)
{
    const auto* der = reinterpret_cast<const unsigned char*>(bytes.constData());
    const Pkcs12Ptr parsed(d2i_PKCS12(nullptr, &der, bytes.size()));
    if (!parsed) {
        reportUnreadable(prompts, path);
        return;
    }
    // When no password comes back, the file is left out and no message is shown.
    std::optional<QByteArray> password = passwords.passwordFor(path, parsed.get());
    if (!password)
        return;
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509)* others = nullptr;
    const bool ok = PKCS12_parse(parsed.get(), password->constData(), &key, &certificate, &others) == 1;
    // The password bytes are wiped as soon as parsing is done, before its result is examined.
    OPENSSL_cleanse(password->data(), static_cast<size_t>(password->size()));
    // Whatever PKCS12_parse returned is handed to owning handles at once, so every return below
    // frees it.
    EvpPkeyPtr ownedKey(key);
    X509Ptr ownedCertificate(certificate);
    X509StackPtr ownedOthers(others);
    if (!ok) {
        reportUnreadable(prompts, path);
        return;
    }
    // A file without a key (or whose key fits none of its certificates) gives its first
    // certificate, keyless.
    if (!ownedCertificate && ownedOthers && sk_X509_num(ownedOthers.get()) > 0) {
        ownedCertificate.reset(sk_X509_shift(ownedOthers.get()));
        ownedKey.reset();
    }
    if (!ownedCertificate) {
        reportUnreadable(prompts, path);
        return;
    }
    m_certificates.push_back({QFileInfo(path).fileName(), std::move(ownedCertificate), std::move(ownedKey)});
}

const StoredCertificate* CertificateStore::findByIssuerAndSerial(const X509* certificate) const
{
    for (const StoredCertificate& stored : m_certificates) {
        // X509_issuer_and_serial_cmp returns 0 on a match, and the first match in file-name order
        // wins.
        if (X509_issuer_and_serial_cmp(stored.certificate.get(), certificate) == 0)
            return &stored;
    }
    return nullptr;
}

}  // namespace exchange::signature

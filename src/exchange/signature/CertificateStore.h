#pragma once

#include "exchange/signature/OpenSslHandles.h"

#include <QString>

#include <vector>

namespace core {
class Prompts;
}

namespace exchange::signature {

class StorePasswords;

// One certificate of a store.
struct StoredCertificate {
    QString fileName;     // the file in the store folder: the container of the private key
    X509Ptr certificate;
    EvpPkeyPtr key;       // null when the file holds no private key
};

// A certificate store: a folder of files, each holding one certificate. PKCS#12 files
// (*.p12, *.pfx) hold a certificate with its private key (or without); certificate files
// (*.cer, *.crt, *.der, *.pem, DER or PEM) hold a certificate alone. The store lists them in
// the order of their file names. A file that cannot be read is reported with a message box and
// left out; a protected file whose password the user does not give is left out silently.
class CertificateStore {
public:
    // Reads the store; the folder is created when it does not exist yet. A folder that cannot be
    // made or read raises "Ошибка при открытии " + "личного " (for "MY") + "хранилища ключей "
    // + the name in double quotes + "!".
    CertificateStore(const QString& name, const QString& folder, StorePasswords& passwords, core::Prompts& prompts);

    const std::vector<StoredCertificate>& certificates() const { return m_certificates; }
    bool isEmpty() const { return m_certificates.empty(); }

    // The certificate with the same issuer and serial number; null when the store lacks it.
    const StoredCertificate* findByIssuerAndSerial(const X509* certificate) const;

    // The message a store that cannot be opened raises.
    static QString openErrorText(const QString& name);

private:
    void readFile(const QString& path, StorePasswords& passwords, core::Prompts& prompts);
    void readPkcs12(const QString& path, const QByteArray& bytes, StorePasswords& passwords, core::Prompts& prompts);

    std::vector<StoredCertificate> m_certificates;
};

}  // namespace exchange::signature

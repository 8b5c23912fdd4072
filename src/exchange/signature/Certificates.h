#pragma once

#include "exchange/signature/StorePasswords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace core {
class Prompts;
}

namespace exchange::signature {

// The certificates of a store, in store order.
struct CertificateList {
    struct Entry {
        QString owner;   // the simple name; may be empty
        QString serial;  // serial text
    };
    QVector<Entry> entries;

    // The simple names of the certificates that have one.
    QStringList owners() const;
    // The serial texts of every certificate.
    QStringList serials() const;
};

struct FoundCertificate {
    QByteArray data;  // DER; empty when the store does not hold the serial
    QString owner;
};

struct DetachedSignature {
    QByteArray signature;  // DER PKCS#7 SignedData without the signed content
    QString owner;
};

// The certificate operations of the program on the user's certificate stores. The personal
// store "MY" is the folder given here; a store of another name is the folder of that name
// beside it. Messages go through the prompts; lives on the GUI thread for the whole run (it
// keeps the passwords of protected files the user gave).
class Certificates {
public:
    Certificates(core::Prompts& prompts, QString personalStoreFolder);

    QString storeFolder(const QString& storeName) const;

    // The certificates of the named store. An empty store shows "Сертификат \"\" не найден".
    CertificateList listCertificates(const QString& storeName);

    // The certificate of the personal store whose serial text is `serial`, and its simple name
    // when `owner` is passed empty (else `owner` comes back). Not found: a message box says so
    // and the bytes come back empty.
    FoundCertificate findCertificateBySerial(const QString& serial, const QString& owner = {});

    // A detached signature of the data made with the private key of the personal store that
    // belongs to the certificate given by its bytes; the hash is the one the certificate's own
    // signature algorithm names (SHA-256 for RSA, Streebog for GOST R 34.10-2012). The
    // certificate must be valid now. Raises core::AppError with the reason otherwise.
    DetachedSignature signDetached(const QByteArray& data, const QByteArray& certificate);

private:
    void notFound(const QString& serial);

    core::Prompts& m_prompts;
    QString m_personalFolder;
    StorePasswords m_passwords;
};

}  // namespace exchange::signature

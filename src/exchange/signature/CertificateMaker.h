#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace exchange::signature {

enum class KeyAlgorithm { Rsa, Gost2012_256, Gost2012_512 };

// A self-signed certificate to put into a store folder: for the demonstration workstation and
// for checking the signature without a certification authority.
struct CertificateOrder {
    QString owner;  // "Фамилия Имя Отчество": CN is the whole text, SN the first word, G the rest
    KeyAlgorithm algorithm = KeyAlgorithm::Rsa;
    QDateTime validFrom;
    QDateTime validTo;
    QByteArray serial;   // most significant byte first; empty: eight random bytes
    QString password;    // empty: the file is not protected
    bool withKey = true; // false: the file holds the certificate alone
};

struct MadeCertificate {
    QString path;     // the PKCS#12 file written
    QByteArray der;   // the certificate
    QString serial;   // its serial text
};

// Makes the key pair and the certificate and writes them as "<serial digits>.p12" into the
// folder (created when missing). Raises core::AppError when the key type is not available
// (GOST without the gost engine) or the file cannot be written.
MadeCertificate makeSelfSignedCertificate(const CertificateOrder& order, const QString& folder);

}  // namespace exchange::signature

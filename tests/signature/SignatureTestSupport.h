#pragma once

#include "exchange/signature/CertificateMaker.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace signaturetest {

using exchange::signature::KeyAlgorithm;

// A certificate valid from `from` (start of day) to `to` (end of day) written into the folder.
exchange::signature::MadeCertificate makeCertificate(const QString& folder, const QString& owner,
                                                     KeyAlgorithm algorithm = KeyAlgorithm::Rsa,
                                                     QDate from = QDate::currentDate().addDays(-1),
                                                     QDate to = QDate::currentDate().addDays(1));
exchange::signature::MadeCertificate makeCertificate(const QString& folder,
                                                     exchange::signature::CertificateOrder order);

// What the command-line `openssl cms -verify` said of a detached DER signature of the data.
struct OpenSslVerdict {
    int exitCode = -1;
    QString output;  // standard output and error together
};
// For GOST signatures the child gets an OpenSSL configuration that loads the gost engine.
OpenSslVerdict verifyWithOpenSsl(const QByteArray& signature, const QByteArray& data, bool gost);

}  // namespace signaturetest

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <openssl/x509.h>

namespace exchange::signature {

// What the program reads from a certificate.
struct CertificateDetails {
    QDateTime notBefore;       // local time
    QDateTime notAfter;        // local time
    QString serial;            // serial text (SerialText.h)
    QString owner;             // SN + " " + G when the subject has a surname, else CN
    QStringList subjectLines;  // the subject, one "KEY=value" attribute per line
};

// The details of a certificate given by its encoded (DER) bytes; bytes that are not a
// certificate raise "Не удалось загрузить сертификат!".
CertificateDetails CertificateInfo(const QByteArray& certificate);
CertificateDetails CertificateInfo(const X509* certificate);

// The subject's simple name, as lists of certificates show it: the common name, else the
// organisational unit, the organisation or the e-mail address; empty when it has none of them.
QString simpleName(const X509* certificate);

// A certificate's date and time as the workstation shows them: dd.MM.yyyy hh:mm:ss, the date
// alone at midnight.
QString clientDateTimeText(const QDateTime& moment);

}  // namespace exchange::signature

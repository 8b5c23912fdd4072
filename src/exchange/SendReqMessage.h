#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

namespace exchange {

// One file of an upload: an attachment archive with the medicines it belongs to, or (last of
// all) the detached signature of the quantities.
struct SendReqFile {
    QByteArray file;     // the archive; empty for the signature
    QString comment;     // empty for a request-level attachment, ";12;" for a medicine's
    QByteArray sign;     // the signature; empty for an attachment
};

// One line of an upload.
struct SendReqLine {
    qint64 reqId = 0;
    QString ko;                 // "2.5", "0"
    std::optional<int> reason;  // no Reason element without one
};

// The body of SendReq: the institution's summary of one version with its files and lines.
struct SendReqMessage {
    QString lpu;
    QString password;
    QDate dateReq;
    QDate dateVer;
    QString ltype;
    QVector<SendReqFile> files;
    QVector<SendReqLine> lines;
};

// The envelope of SendReq: every value escaped for XML, files in Base64, each line dated with
// the version date (DATE_ADD).
QString buildSendReqEnvelope(const SendReqMessage& message);

// Reads the service's answer to SendReq: nothing on "OK", else the text of the refusal.
// A missing SendReqResponse or SendReqResult raises the structure error.
std::optional<QString> sendReqRefusal(const QString& response);
// The same for the answer as the transport gives it (UTF-8), read in place without a copy.
std::optional<QString> sendReqRefusal(QByteArray utf8Response);

}  // namespace exchange

#pragma once

#include <QByteArray>
#include <QString>


namespace exchange {

// The envelope of SendWREG: the institution as the user, the service password and the zipped
// batch in Base64.
QString buildSendWregEnvelope(const QString& institution, const QString& password, const QByteArray& zippedBatch);

// What the Department said about one batch.
struct SendWregAnswer {
    enum class Kind {
        Accepted,    // "OK"
        Refused,     // any other result text: the Department read the batch and turned it down
        Unreadable,  // the answer lacks its response or result element: nobody can tell what
                     // became of the batch
    };
    Kind kind = Kind::Accepted;
    QString text;  // what the run reports for the part; empty when accepted
};

// Reads the service's answer to SendWREG. A SOAP fault, or an answer that is not XML, raises
// core::AppError.
SendWregAnswer readSendWregAnswer(const QString& response);
// The same for the answer as the transport gives it (UTF-8), read in place without a copy.
SendWregAnswer readSendWregAnswer(QByteArray utf8Response);

}  // namespace exchange

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace exchange {

// The envelope of SendWREG: the institution as the user, the service password and the zipped
// batch in Base64.
QString buildSendWregEnvelope(const QString& institution, const QString& password, const QByteArray& zippedBatch);

// Reads the service's answer to SendWREG: nothing when the batch was accepted ("OK"), else the
// text the run reports for the part — the service's refusal, or the structure error naming the
// element that is missing. A SOAP fault, or an answer that is not XML, raises core::AppError.
std::optional<QString> sendWregRefusal(const QString& response);
// The same for the answer as the transport gives it (UTF-8), read in place without a copy.
std::optional<QString> sendWregRefusal(QByteArray utf8Response);

}  // namespace exchange

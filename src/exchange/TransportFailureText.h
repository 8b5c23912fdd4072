#pragma once

#include <QString>

namespace exchange {

// What the user reads when a call of the service fails in the network: a Russian sentence for
// the failures an administrator meets every day, then, on a second line, the technical detail
// (the client library's words, the address without credentials, the SOAP action) for whoever
// has to look further. A failure without a sentence of its own keeps the detail alone.
QString networkFailureText(int curlCode, const QString& detail);

// An HTTP status of 300 or more that is not an answer of the service.
QString httpStatusText(long status, const QString& detail);

// The call went on longer than the whole of it may take (`deadlineMs`).
QString callDeadlineText(qint64 deadlineMs, const QString& detail);
// The answer is larger than the setting `settingKey` allows (`limitBytes`).
QString answerTooLargeText(qint64 limitBytes, const QString& settingKey, const QString& detail);

}  // namespace exchange

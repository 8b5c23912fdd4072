#pragma once

#include "core/AppError.h"

namespace exchange {

// A line of the summary that stops the upload: the message, and the medicine (REQID) the
// requests window moves its lines grid to before the message is shown.
class RefusedLineError : public core::AppError {
public:
    RefusedLineError(QString message, qint64 reqId) : core::AppError(std::move(message)), m_reqId(reqId) {}

    qint64 reqId() const { return m_reqId; }

private:
    qint64 m_reqId;
};

}  // namespace exchange

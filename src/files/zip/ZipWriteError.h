#pragma once

#include "core/AppError.h"

#include <QString>

namespace files {

// A zip archive that cannot be written. The code says which step failed; the message is the
// Russian text the user reads, shown by the application-wide handler like any AppError.
class ZipWriteError : public core::AppError {
public:
    enum Code { Create = 1, Open = 2, Close = 3, Read = 4, Write = 5 };

    ZipWriteError(Code code, QString message) : core::AppError(std::move(message)), m_code(code) {}

    Code code() const { return m_code; }

private:
    Code m_code;
};

}  // namespace files

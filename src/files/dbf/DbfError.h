#pragma once

#include "core/AppError.h"

namespace files {

// A failure of the DBF component. The message begins with the operation's name
// ("Open: Не найден файл ...") so that the user and the load log see where it stopped.
class DbfError : public core::AppError {
public:
    explicit DbfError(QString message) : core::AppError(std::move(message)) {}
};

}  // namespace files

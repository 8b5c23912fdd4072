#include "exchange/ErrorText.h"

#include "core/AppError.h"
#include "db/DbError.h"

namespace exchange {

QString errorText(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const core::AppError*>(&error))
        return own->message();
    if (const auto* server = dynamic_cast<const db::DbError*>(&error))
        return server->message();
    return QString::fromUtf8(error.what());
}

}  // namespace exchange

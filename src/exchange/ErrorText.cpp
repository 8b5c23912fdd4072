/*
 * Turns an exception into the message shown when an exchange ends. It checks for the program's own
 * error first, then a database error, then any other failure.
 */
#include "exchange/ErrorText.h"

#include "core/AppError.h"
#include "core/LockConflict.h"
#include "db/DbError.h"

namespace exchange {

QString errorText(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const core::AppError*>(&error))
        return own->message();
    if (const auto* server = dynamic_cast<const db::DbError*>(&error))
        return server->isLockConflict() ? core::lockConflictText(*server) : server->message();
    return QString::fromUtf8(error.what());
}

QString errorText(const std::exception& error, db::Database& database)
{
    // Only a lock conflict needs the database, to name the holder; every other error uses the
    // one-argument form.
    if (const auto* server = dynamic_cast<const db::DbError*>(&error); server && server->isLockConflict())
        return core::lockConflictText(*server, &database);
    return errorText(error);
}

}  // namespace exchange

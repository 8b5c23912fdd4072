#include "files/import/RecordErrorText.h"

#include "core/AppError.h"
#include "core/ServerErrorTexts.h"
#include "db/DbError.h"

namespace files {

QString recordErrorText(const std::exception& error, const std::function<QString(const std::exception&)>& checkText)
{
    if (const auto* dbError = dynamic_cast<const db::DbError*>(&error)) {
        if (dbError->hasCode(db::DbError::kForeignKey))
            return QStringLiteral("Нарушение связи со справочником (нет такого кода): ") + dbError->message();
        const QString check = checkText ? checkText(error) : QString();
        if (!check.isEmpty())
            return check;
        if (dbError->code() == 0)
            return dbError->message();  // the database layer's own words: a value it could not convert
        const QString text = core::serverErrorText(dbError->code(), dbError->message());
        // A trigger's own exception is already the server's words.
        return dbError->message().contains(text) ? text : text + QLatin1Char(' ') + dbError->message();
    }
    if (const auto* appError = dynamic_cast<const core::AppError*>(&error))
        return appError->message();
    return QString::fromLocal8Bit(error.what());
}

}  // namespace files

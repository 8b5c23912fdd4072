#pragma once

#include "core/CheckResult.h"
#include "db/Database.h"

#include <QString>
#include <QStringList>

namespace core {

// The benefit categories of a person for a financing source ("1" federal, else regional and
// BSK): a category in force is needed (always when `strict`, or when the person is in a
// register or has a current medicine now), and for regional sources every category's diagnosis
// must be one the federal benefit allows.
CheckResult checkPersonCategories(db::Database& database, qint64 idp, const QString& ltype, bool strict);

// The result of a person's category problems (CategoryRules::problems): fine when there are
// none, else "Недопустимый диагноз категории: " and the problems joined by "; ".
CheckResult categoryProblemsResult(const QStringList& problems);

// The categories and the documents of a live person; the failing messages joined by "; ",
// categories first.
CheckResult checkPersonRecord(db::Database& database, qint64 idp, const QString& ltype, bool strict);

// The documents of a live person as stored; "Не найден пациент." when there is none.
CheckResult checkStoredPersonDocuments(db::Database& database, qint64 idp);

// Every live person with a current medicine, checked like checkPersonRecord in strict mode; the
// report has one line per person at fault, CR LF between lines.
CheckResult checkRegisterDocuments(db::Database& database);

// The same check on a connection of its own to the database of `params`, so that it can run on
// a thread other than the one of the data module's connection.
CheckResult checkRegisterDocumentsOnOwnConnection(const db::Database::Params& params);

}  // namespace core

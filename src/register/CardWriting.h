#pragma once

#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace beneficiaries::cardwriting {

// The register's cards write a row and its journal line as one step of the shared transaction:
// either both are committed or, on any error, both are undone and the error goes on to the card,
// which stays open with what the user typed.
template <class Work>
void saveInOneStep(db::Database& database, Work&& work)
{
    db::Transaction& transaction = database.transaction();
    try {
        work();
        transaction.commitRetaining();
    } catch (...) {
        transaction.rollbackRetaining();
        throw;
    }
}

// A new row's key: one more than the largest in the table (1 for an empty table).
inline qint64 nextKey(db::Database& database, const QString& keyColumn, const QString& table)
{
    db::Statement statement(database, QStringLiteral("select max(%1) from %2").arg(keyColumn, table));
    return statement.scalar().toLongLong() + 1;
}

inline QVariant textOrNull(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QVariant() : QVariant(trimmed);
}

inline QVariant dateOrNull(const QDate& date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

inline QVariant numberOrNull(const std::optional<double>& number)
{
    return number ? QVariant(*number) : QVariant();
}

// CHAR columns come back padded with blanks.
inline QString trimmedText(const QVariant& value)
{
    return value.toString().trimmed();
}

}  // namespace beneficiaries::cardwriting

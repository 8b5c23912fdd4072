#pragma once

#include "core/FreshKey.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <algorithm>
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

// New keys are one more than the table's largest, retried above a clash (core/FreshKey.h).
using core::insertUnderFreshKey;
using core::isKeyClash;
using core::kKeyAttempts;
using core::nextKey;

// Runs an insert whose key parameter is named as its column, from `key` on (insertUnderFreshKey).
inline qint64 executeInsert(db::Database& database, db::Statement& statement, const QString& keyColumn, const QString& table,
                            qint64 key)
{
    return insertUnderFreshKey(database, keyColumn, table, key, [&statement, &keyColumn](qint64 tried) {
        statement.bind(keyColumn, tried);
        statement.execute();
    });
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

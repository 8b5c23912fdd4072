#pragma once

#include "OperationRecord.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace simulate {

// The oracle compares what an operation said it wrote with what the database holds, and what
// the Department received with the row, without sharing the program's formatting code: every
// value is brought to one canonical text first. Numbers are decimals without trailing zeros
// ("12.50", 12.5 and "12,5" agree), dates are yyyy-MM-dd (a QDate, "2027-01-15" and
// "15.01.2027" agree), texts are trimmed (CHAR columns come back padded), and null, an empty
// text and the upload's "=null=" are one "no value". Binary values are compared as Base64.
QString canonicalValue(const QVariant& value);
bool sameValue(const QVariant& stored, const QVariant& expected);

// Only acknowledged operations promise anything about the database.
bool isAcknowledged(Outcome outcome);

// "TABLE|COL=value|COL=value": one row of one table, whatever types its key values came in.
QString rowIdentity(const QString& table, const QVariantMap& key);

// A table or column name from a record, upper-cased, or an empty text when it is not a plain SQL
// name (names are put into the oracle's statements, so nothing else may pass).
QString sqlName(const QString& name);

// The key value as the database layer binds it to a key column: an integer, a date or a text.
QVariant bindableKeyValue(const QVariant& value);

}  // namespace simulate

#pragma once

#include <QString>
#include <QVariant>

// The older register program's values as our columns take them. Its database may hold a date
// or a number as a typed value or as text; either way the value reaches our statement as a
// value (a QDate, an integer, an exact decimal), never as text in the workstation's formats for
// the server to parse. Text is trimmed, and an empty text is NULL. A value that is not what its
// column needs is an error naming the value: the import stops and nothing is kept.
namespace beneficiaries::oldregister {

QVariant text(const QVariant& value);
// The first `length` characters of the trimmed text.
QVariant text(const QVariant& value, int length);
QVariant date(const QVariant& value);
QVariant dateTime(const QVariant& value);
QVariant integer(const QVariant& value);
QVariant number(const QVariant& value);

// The diagnosis code of "E11.9 - Сахарный диабет": the text before its first hyphen, trimmed.
QVariant diagnosisCode(const QVariant& value);
// "+" when the trimmed value is exactly `yes`, else "-".
QString flag(const QVariant& value, const QString& yes);

}  // namespace beneficiaries::oldregister

/*
 * Chooses the DBF field a query column gets and turns a column's value into the text written into
 * it. dbfFieldFor picks the type, decimals and size from the column's database type and
 * upper-cases the name through the local helper. exportFieldText renders a non-null value in a
 * form that fits those fields, such as day-first dates and True/False. Export code calls the first
 * once per column and the second once per value.
 */
#include "files/export/DbfFieldMapping.h"

#include "db/Numeric.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>

namespace files {
namespace {

constexpr int kMaxCharacterField = 255;
constexpr int kSmallIntegerBytes = 4;

DbfFieldSpec field(const db::Field& column, DbfFieldType type, int decimals, int size)
{
    return {column.name.toUpper(), type, decimals, size};
}

}  // namespace

std::optional<DbfFieldSpec> dbfFieldFor(const db::Field& column)
{
    switch (column.type) {
    case db::FieldType::Integer:
        // Columns of at most 4 bytes get numeric 10.0. Wider integers share the 18.5 form of exact
        // and floating numbers.
        if (column.length <= kSmallIntegerBytes)
            return field(column, DbfFieldType::Numeric, 0, 10);
        return field(column, DbfFieldType::Numeric, 5, 18);
    case db::FieldType::Numeric:
    case db::FieldType::Float:
        return field(column, DbfFieldType::Numeric, 5, 18);
    case db::FieldType::Date:
        return field(column, DbfFieldType::Date, 0, 8);
    case db::FieldType::Time:
    case db::FieldType::Timestamp:
        // Character 25 leaves room for the 19 characters of the timestamp text that
        // exportFieldText writes.
        return field(column, DbfFieldType::Character, 0, 25);
    case db::FieldType::Boolean:
        return field(column, DbfFieldType::Character, 0, 5);
    case db::FieldType::TextBlob:
        return field(column, DbfFieldType::Character, 0, kMaxCharacterField);
    case db::FieldType::BinaryBlob:
        return std::nullopt;
    case db::FieldType::Text:
    case db::FieldType::Bytes:
        break;
    }
    // Text and Bytes fall through to here. The length is held to 1..255, so a column of length 0
    // gets 1 and one of length 300 gets 255.
    return field(column, DbfFieldType::Character, 0, std::clamp(column.length, 1, kMaxCharacterField));
}

QString exportFieldText(const db::Field& column, const QVariant& value)
{
    // Invalid and null values both give an empty string, which leaves the field blank.
    if (!value.isValid() || value.isNull())
        return {};
    switch (column.type) {
    case db::FieldType::Date:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case db::FieldType::Timestamp:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case db::FieldType::Time:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case db::FieldType::Numeric:
        return value.value<db::Numeric>().toString();
    case db::FieldType::Float:
        // Fifteen significant digits write 0.1 as "0.1".
        return QString::number(value.toDouble(), 'g', 15);
    case db::FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

}  // namespace files

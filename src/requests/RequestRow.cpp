/*
 * Turns one row of the request list into a RequestRow, from either a grid row or a dataset row.
 * Each `from` overload wraps its source in a Reader lambda that fetches a value by column name.
 * The shared `read` then fills every field through that lambda, so the column names and
 * conversions are written once.
 */
#include "requests/RequestRow.h"

#include "core/grid/GridRow.h"
#include "db/Dataset.h"
#include "text/Codepage.h"

#include <functional>

namespace requests {
namespace {

using Reader = std::function<QVariant(const QString&)>;

QDateTime timestamp(const QVariant& value)
{
    // An invalid value becomes a null QDateTime, so the matching is* predicate of RequestRow
    // returns false.
    return value.isValid() ? value.toDateTime() : QDateTime();
}

RequestRow read(const Reader& value)
{
    RequestRow row;
    row.id = value(QStringLiteral("ID")).toLongLong();
    row.name = value(QStringLiteral("NAME")).toString();
    row.dateReq = value(QStringLiteral("DATE_REQ")).toDate();
    row.dateVer = value(QStringLiteral("DATE_VER")).toDate();
    const QVariant ltype = value(QStringLiteral("LTYPE"));
    row.ltype = ltype.isValid() ? ltype.toString() : QString();
    row.userId = value(QStringLiteral("USERID")).toString();
    row.common = value(QStringLiteral("COMMON")).toString();
    row.tsSend = timestamp(value(QStringLiteral("TS_SEND")));
    row.depChanged = timestamp(value(QStringLiteral("DEPCHANGED")));
    row.acceptDate = timestamp(value(QStringLiteral("ACCEPTDATE")));
    row.rejectDate = timestamp(value(QStringLiteral("REJECTDATE")));
    // The rejection text goes through reqFilesText because the column may come back as raw bytes.
    row.rejectText = reqFilesText(value(QStringLiteral("REJECTTEXT")));
    row.lpu = value(QStringLiteral("LPU")).toString();
    // FILESID is the computed 0/1 column. When that column is missing, the value is invalid,
    // converts to 0 and reads as no files.
    row.hasFiles = value(QStringLiteral("FILESID")).toInt() == 1;
    return row;
}

}  // namespace

QString reqFilesText(const QVariant& value)
{
    // Byte arrays are decoded with text::decode, and any other type is converted by QVariant as it
    // is.
    if (value.metaType() == QMetaType::fromType<QByteArray>())
        return text::decode(value.toByteArray());
    return value.toString();
}

RequestRow RequestRow::from(const core::grid::GridRow& row)
{
    return read([&row](const QString& field) { return row.value(field); });
}

RequestRow RequestRow::from(const db::Dataset& dataset, int row)
{
    return read([&dataset, row](const QString& field) {
        // A column name the dataset lacks (fieldIndex < 0) reads as an invalid QVariant, so fields
        // missing from a query take their defaults.
        const int column = dataset.fieldIndex(field);
        return column < 0 ? QVariant() : dataset.value(row, column);
    });
}

}  // namespace requests

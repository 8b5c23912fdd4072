#pragma once

#include "db/Field.h"
#include "db/Numeric.h"

#include <QString>
#include <QVariant>

namespace core::grid {

// Display patterns of the grids' number columns: '0' is a digit always shown, '#' a digit shown
// only when significant, a ',' before the point groups thousands, the first '.' is the decimal
// point; characters before and after the placeholders are copied. The workstation's Russian
// separators are used: ',' for decimals and a no-break space between thousands. Rounding is
// half away from zero and exact (no binary floating point for NUMERIC values). A pattern
// without any '0' shows nothing for zero, so empty quantities leave their cells blank.
QString formatNumber(const db::Numeric& value, const QString& pattern);
// Integers, doubles and Numeric values; anything else is returned as its text.
QString formatNumber(const QVariant& value, const QString& pattern);

// The plain text of a number without a pattern: the significant decimals only, ',' as the point.
QString plainNumber(const db::Numeric& value);
QString plainNumber(double value);

// The text a grid cell shows for a database value: dates dd.MM.yyyy, timestamps
// dd.MM.yyyy hh:mm:ss (a timestamp at midnight shows its date only), numbers plain or by
// `pattern`, text blobs as their first 100 characters with line breaks turned into blanks,
// binary blobs as "(BLOB)", null as nothing.
QString displayText(const QVariant& value, db::FieldType type, const QString& pattern = {});

// True when the value is shown right-aligned by default.
bool isNumber(const QVariant& value);
bool isNumberField(db::FieldType type);

}  // namespace core::grid

#pragma once

#include "db/Field.h"
#include "files/dbf/DbfFieldDef.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace files {

// The DBF field a query column is written to.
struct DbfFieldSpec {
    QString name;  // the column name; the component cuts it to 10 characters
    DbfFieldType type = DbfFieldType::Character;
    int decimals = 0;
    int size = 0;
};

// Small and ordinary integers: numeric 10.0; 64-bit integers, exact numbers with decimals and
// floating numbers: numeric 18.5; dates: date; times and timestamps: character 25; text: a
// character field as long as the column, at most 255 (the format's limit). Binary blobs have
// no text and give no field.
std::optional<DbfFieldSpec> dbfFieldFor(const db::Field& column);

// The text a column's value is stored with (SetFieldData), before it is fitted to the DOS page
// (DosFieldText.h); empty for null.
QString exportFieldText(const db::Field& column, const QVariant& value);

}  // namespace files

/*
 * Writes a select's result into a DBF file in the DOS code page. addFields fixes the file's
 * fields, leaving out password columns when asked and columns that have no DBF form. createFile
 * makes the empty file and sets its permissions. QueryExport then walks the cursor, writing one
 * record per row and counting rows, live rows and values changed to fit the page. The vectors of
 * ExportFields are indexed by query column.
 */
#include "files/export/QueryExport.h"

#include "core/AppError.h"
#include "db/Statement.h"
#include "files/dbf/DbfTable.h"
#include "files/export/DbfFieldMapping.h"
#include "files/export/DosFieldText.h"
#include "files/export/PasswordColumns.h"

#include <QFile>
#include <QVector>

namespace files {
namespace {

// The fields of the file, one per written column: the column's field number (0: none) and,
// for character fields, the length the text must fit.
struct ExportFields {
    // Field numbers start at 1, in the order the fields were added; 0 marks a column that was left
    // out.
    QVector<int> number;
    // This stays 0 for non-character fields, which tells the row loop to skip the DOS fitting.
    QVector<int> textLength;
    int count = 0;
};

ExportFields addFields(DbfTable& dbf, const QVector<db::Field>& columns, const PasswordColumns& secrets,
                       ExportPasswords passwords)
{
    ExportFields fields{QVector<int>(columns.size(), 0), QVector<int>(columns.size(), 0), 0};
    for (int c = 0; c < columns.size(); ++c) {
        if (passwords == ExportPasswords::LeftOut && secrets.isPasswordColumn(c))
            continue;
        const std::optional<DbfFieldSpec> fieldDef = dbfFieldFor(columns[c]);
        if (!fieldDef)
            continue;
        dbf.addField(fieldDef->name, fieldDef->type, fieldDef->decimals, fieldDef->size);
        // Pre-increment numbers the first added field 1. With a blob in column 0, column 1 becomes
        // field 1.
        fields.number[c] = ++fields.count;
        if (fieldDef->type == DbfFieldType::Character)
            fields.textLength[c] = fieldDef->size;
    }
    return fields;
}

// Created empty and closed again before any row is written, so that a file meant for its owner
// never holds a row while others may read it.
void createFile(DbfTable& dbf, bool ownerOnly)
{
    dbf.createTable();
    dbf.writeCodePageMark(DbfCodePage::Oem);
    // Permissions are set while the file is closed and empty; reopening it afterwards lets rows be
    // appended.
    dbf.close();
    if (ownerOnly && !QFile::setPermissions(dbf.tableName(), QFile::ReadOwner | QFile::WriteOwner))
        throw core::AppError(QStringLiteral("Не удалось закрыть файл \"%1\" от других пользователей!").arg(dbf.tableName()));
    dbf.open();
}

}  // namespace

QueryExportResult QueryExport(db::Database& database, const QString& sql, const QString& dbfPath,
                              ExportPasswords passwords)
{
    db::Statement query(database, sql);
    query.openCursor();
    const QVector<db::Field>& columns = query.fields();
    if (columns.isEmpty())
        throw core::AppError(QStringLiteral("Количество полей равно нулю!"));

    DbfTable dbf;
    dbf.setTableName(dbfPath);
    const PasswordColumns secrets(columns);
    const ExportFields fields = addFields(dbf, columns, secrets, passwords);
    // Every column was either a left-out password or a binary blob, so the file would have no
    // field.
    if (fields.count == 0)
        throw core::AppError(QStringLiteral("Количество полей равно нулю!"));
    // Owner-only access applies only when passwords are written and the query may hold one.
    createFile(dbf, passwords == ExportPasswords::Written && secrets.anyPassword());

    int del = -1;
    for (int c = 0; c < columns.size(); ++c) {
        // The last column named DEL, in any letter case, is the one used. Without one, live stays
        // 0.
        if (columns[c].name.compare(QLatin1String("DEL"), Qt::CaseInsensitive) == 0)
            del = c;
    }
    QueryExportResult result;
    while (query.next()) {
        dbf.append();
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant& value = query.value(c);
            // A null value keeps the blank field of the appended record.
            if (fields.number[c] == 0 || !value.isValid() || value.isNull())
                continue;
            // This catches settings values whose row key names a password. Whole password columns
            // already have field number 0.
            if (passwords == ExportPasswords::LeftOut && secrets.isPassword(query, c))
                continue;
            QString text = exportFieldText(columns[c], value);
            if (fields.textLength[c] > 0) {
                DosFieldText dos = dosFieldText(text, fields.textLength[c]);
                // Counts values, not rows: a row with two replaced texts adds 2.
                result.changedValues += dos.changed ? 1 : 0;
                text = std::move(dos.text);
            }
            dbf.setFieldData(fields.number[c], text);
        }
        dbf.post();
        ++result.rows;
        // A row counts as live unless its trimmed DEL value is exactly "+".
        if (del >= 0 && query.value(del).toString().trimmed() != QLatin1String("+"))
            ++result.live;
    }
    query.closeCursor();
    dbf.close();
    return result;
}

}  // namespace files

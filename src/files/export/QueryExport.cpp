#include "files/export/QueryExport.h"

#include "core/AppError.h"
#include "db/Statement.h"
#include "files/dbf/DbfTable.h"
#include "files/export/DbfFieldMapping.h"

#include <QVector>

namespace files {

QueryExportResult QueryExport(db::Database& database, const QString& sql, const QString& dbfPath)
{
    db::Statement query(database, sql);
    query.openCursor();
    const QVector<db::Field>& columns = query.fields();
    if (columns.isEmpty())
        throw core::AppError(QStringLiteral("Количество полей равно нулю!"));

    DbfTable dbf;
    dbf.setTableName(dbfPath);
    QVector<int> fieldOfColumn(columns.size(), 0);
    int fields = 0;
    for (int c = 0; c < columns.size(); ++c) {
        const std::optional<DbfFieldSpec> fieldDef = dbfFieldFor(columns[c]);
        if (!fieldDef)
            continue;
        dbf.addField(fieldDef->name, fieldDef->type, fieldDef->decimals, fieldDef->size);
        fieldOfColumn[c] = ++fields;
    }
    if (fields == 0)
        throw core::AppError(QStringLiteral("Количество полей равно нулю!"));
    dbf.createTable();
    dbf.writeCodePageMark(DbfCodePage::Oem);
    dbf.close();
    dbf.open();

    int del = -1;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].name.compare(QLatin1String("DEL"), Qt::CaseInsensitive) == 0)
            del = c;
    }
    QueryExportResult result;
    while (query.next()) {
        dbf.append();
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant& value = query.value(c);
            if (fieldOfColumn[c] == 0 || !value.isValid() || value.isNull())
                continue;
            dbf.setFieldData(fieldOfColumn[c], exportFieldText(columns[c], value));
        }
        dbf.post();
        ++result.rows;
        if (del >= 0 && query.value(del).toString().trimmed() != QLatin1String("+"))
            ++result.live;
    }
    query.closeCursor();
    dbf.close();
    return result;
}

}  // namespace files

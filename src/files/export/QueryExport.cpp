#include "files/export/QueryExport.h"

#include "core/AppError.h"
#include "db/Statement.h"
#include "files/dbf/TDbfBr.h"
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

    TDbfBr dbf;
    dbf.SetTableName(dbfPath);
    QVector<int> fieldOfColumn(columns.size(), 0);
    int fields = 0;
    for (int c = 0; c < columns.size(); ++c) {
        const std::optional<DbfFieldSpec> spec = dbfFieldFor(columns[c]);
        if (!spec)
            continue;
        dbf.AddFieldDefs(spec->name, spec->type, spec->decimals, spec->size);
        fieldOfColumn[c] = ++fields;
    }
    if (fields == 0)
        throw core::AppError(QStringLiteral("Количество полей равно нулю!"));
    dbf.CreateTable();
    dbf.CodePage(DbfCodePage::Oem);
    dbf.Close();
    dbf.Open();

    int del = -1;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].name.compare(QLatin1String("DEL"), Qt::CaseInsensitive) == 0)
            del = c;
    }
    QueryExportResult result;
    while (query.next()) {
        dbf.Append();
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant& value = query.value(c);
            if (fieldOfColumn[c] == 0 || !value.isValid() || value.isNull())
                continue;
            dbf.SetFieldData(fieldOfColumn[c], exportFieldText(columns[c], value));
        }
        dbf.Post();
        ++result.rows;
        if (del >= 0 && query.value(del).toString().trimmed() != QLatin1String("+"))
            ++result.live;
    }
    query.closeCursor();
    dbf.Close();
    return result;
}

}  // namespace files

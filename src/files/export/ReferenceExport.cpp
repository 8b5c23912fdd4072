/*
 * Holds the fixed list of reference tables and exports a chosen set of tables into one folder, one
 * DBF per table, through QueryExport. The counts of each file are summed for the closing message
 * built by referenceExportMessage.
 */
#include "files/export/ReferenceExport.h"

#include "core/AppError.h"
#include "files/export/QueryExport.h"
#include "files/import/TableColumns.h"

#include <QDir>
#include <QFile>

namespace files {

const QVector<ExportedReference>& exportedReferences()
{
    // The list is built on the first call and shared by reference afterwards.
    static const QVector<ExportedReference> references{
        {QStringLiteral("Вид алкогольной продукции"), QStringLiteral("S_TYPE")},
        {QStringLiteral("Субъект РФ"), QStringLiteral("S_SUBJECT")},
        {QStringLiteral("Декларанты"), QStringLiteral("S_SENDER")},
        {QStringLiteral("Районы"), QStringLiteral("S_REGION")},
        {QStringLiteral("Страны"), QStringLiteral("S_COUNTRY")},
        {QStringLiteral("Алкогольная продукция"), QStringLiteral("S_ALC")},
        {QStringLiteral("Производители алкогольной продукции"), QStringLiteral("S_PRODUCER")},
        {QStringLiteral("Поставщики алкогольной продукции"), QStringLiteral("S_PROVIDER")},
        {QStringLiteral("Вид алкогольной продукции по ЕГАИС"), QStringLiteral("S_GROUPS")},
    };
    return references;
}

ReferenceExportResult exportReferences(db::Database& database, const QString& folder, const QStringList& tables,
                                       ExportPasswords passwords)
{
    if (folder.trimmed().isEmpty())
        throw core::AppError(QStringLiteral("Укажите имя файла для выгрузки!"));
    QDir dir(folder);
    // The folder is created only when there is a table to write, so an empty list touches nothing
    // on disk.
    if (!tables.isEmpty() && !dir.exists() && !dir.mkpath(QStringLiteral(".")))
        throw core::AppError(QStringLiteral("Не удалось создать папку \"%1\"!").arg(QDir::toNativeSeparators(folder)));
    ReferenceExportResult total;
    for (const QString& requested : tables) {
        // The requested name is trimmed and upper-cased before the lookup. The file name and the
        // query use the name the lookup returns.
        const std::optional<QString> table = TableColumns::findTable(database, requested.trimmed().toUpper());
        if (!table)
            throw core::AppError(QStringLiteral("Таблицы \"%1\" не существует в базе данных!").arg(requested));
        const QString path = dir.filePath(*table + QStringLiteral(".DBF"));
        // Any older file of the table is removed before QueryExport creates the new one.
        QFile::remove(path);
        QString quoted = *table;
        // Doubling quotes keeps the quoted identifier whole: a table named A"B becomes "A""B" in
        // the select.
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        const QueryExportResult written =
            QueryExport(database, QStringLiteral("select * from \"%1\"").arg(quoted), path, passwords);
        // Live counts are not summed; only rows and changed values reach the total.
        total.rows += written.rows;
        total.changedValues += written.changedValues;
    }
    return total;
}

QString referenceExportMessage(const ReferenceExportResult& result)
{
    QString message = QStringLiteral("Выгружено записей: %1").arg(result.rows);
    // The second line, after a CR-LF break, appears only when some value was changed. For example,
    // 120 rows with 3 changed values give two lines.
    if (result.changedValues > 0)
        message += QStringLiteral("\r\nЗначений, в которых символы, отсутствующие в кодировке DOS, заменены "
                                  "на близкие или \"?\": %1").arg(result.changedValues);
    return message;
}

}  // namespace files

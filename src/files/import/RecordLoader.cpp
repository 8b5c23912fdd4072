#include "files/import/RecordLoader.h"

#include "core/AppError.h"
#include "core/DbServices.h"
#include "core/LoginService.h"
#include "db/Statement.h"
#include "files/dbf/DbfTable.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QVector>

#include <algorithm>
#include <cstdint>

namespace files {
namespace {

QString quotedName(const QString& name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// The column a field of a table's file loads, before the metadata is asked: the medicine names
// arrive in a field whose 10 characters are not the column's start.
QString columnNameOf(const QString& table, const QString& field)
{
    if (table == QLatin1String("SP_MNN") && field == QLatin1String("NAME_MNN_R"))
        return QStringLiteral("NAME_MNN");
    return field;
}

bool isSkippedField(const QString& table, const QString& field)
{
    return table == QLatin1String("ALC") && field == QLatin1String("GUID");
}

// A date or a date and time in the program's format, after 30.12.1899 (the day the old
// workstations count from); anything else loads as an empty value.
QVariant dateValue(const TableColumn& column, const QString& text)
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    QDateTime moment = QDateTime::fromString(text, QStringLiteral("d.M.yyyy H:mm:ss"));
    if (!moment.isValid())
        moment = QDateTime::fromString(text, QStringLiteral("d.M.yyyy H:mm"));
    if (!moment.isValid())
        moment = QDate::fromString(text, QStringLiteral("d.M.yyyy")).startOfDay();
    if (!moment.isValid() || moment <= epoch)
        return {};
    if (column.type == TableColumn::kDate)
        return moment.date();
    return moment;
}

QVariant numberValue(const TableColumn& column, const QString& fieldName, QString text)
{
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!column.isFloat())
        return text;  // exact numbers are parsed by the database layer, which names a bad value
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        throw core::AppError(QStringLiteral("Значение '%1' поля %2 не является числом").arg(text, fieldName));
    return number;
}

// A NUL or another control byte inside a name is damage, not text: stored, it would cut the name
// short in reports and exchanges, so the record is refused.
void requirePrintable(const QString& text, const QString& fieldName, std::uint32_t record)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            throw core::AppError(QStringLiteral("Запись %1: поле %2 содержит управляющий символ с кодом %3")
                                     .arg(record)
                                     .arg(fieldName)
                                     .arg(c.unicode()));
    }
}

// The login compares only the first characters of a password: a longer one stored for a user
// could never be typed in, and the user would be locked out without knowing why.
void requireUsablePassword(const QString& table, const QString& column, const QString& text, std::uint32_t record)
{
    if (table != QLatin1String("SP_USER") || column != QLatin1String("PASSW") ||
        text.size() <= core::LoginService::kMaxPasswordLength)
        return;
    throw core::AppError(QStringLiteral("Запись %1: пароль пользователя длиннее %2 символов, с ним нельзя войти в программу")
                             .arg(record)
                             .arg(core::LoginService::kMaxPasswordLength));
}

// The value a field's text gives the column; an invalid QVariant when it is empty.
QVariant columnValue(const TableColumn& column, const QString& fieldName, QString text, DbfFieldType fieldType)
{
    if (text.isEmpty())
        return {};
    if (column.isDate())
        return dateValue(column, text);
    if (fieldType == DbfFieldType::Logical)
        text = text == QLatin1String("True") ? QStringLiteral("1") : QStringLiteral("0");
    if (column.isExactNumber() || column.isFloat())
        return numberValue(column, fieldName, text);
    return text;
}

struct RecordStatements {
    QStringList insertColumns;
    QStringList insertValues;
    QStringList updates;
    QStringList keyConditions;
    QStringList keyColumnsFound;
    QVector<QPair<QString, QVariant>> bindings;

    bool isBound(const QString& parameter) const
    {
        return std::any_of(bindings.cbegin(), bindings.cend(),
                           [&](const auto& binding) { return binding.first == parameter; });
    }
};

bool isPlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z_][A-Z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// The parameter of a column's value: the column's own name where it can serve, so that a value
// the database refuses is reported with the column it was meant for.
QString parameterFor(const QString& column, const RecordStatements& parts)
{
    if (isPlainName(column) && !parts.isBound(column))
        return column;
    QString parameter;
    for (qsizetype n = parts.bindings.size() + 1; parameter.isEmpty() || parts.isBound(parameter); ++n)
        parameter = QStringLiteral("P%1").arg(n);
    return parameter;
}

}  // namespace

RecordLoader::RecordLoader(db::Database& database, const QString& table)
    : m_database(database),
      m_table(table),
      m_columns(database, table),
      m_keyColumns(core::primaryKeyFields(database, table, false).split(QLatin1Char(','), Qt::SkipEmptyParts))
{
}

RecordLoader::~RecordLoader() = default;

db::Statement& RecordLoader::statement(const QString& sql)
{
    std::shared_ptr<db::Statement>& prepared = m_statements[sql];
    if (!prepared)
        prepared = std::make_shared<db::Statement>(m_database, sql);
    return *prepared;
}

RecordLoader::Result RecordLoader::loadRecord(const DbfTable& dbf)
{
    RecordStatements parts;
    for (int n = 1; n <= dbf.fieldCount(); ++n) {
        const QString fieldName = dbf.fieldName(n);
        if (isSkippedField(m_table, fieldName))
            continue;
        const std::optional<TableColumn> column = m_columns.find(columnNameOf(m_table, fieldName));
        if (!column)
            continue;
        const QString text = dbf.fieldData(n).trimmed();
        if (column->isText())
            requirePrintable(text, fieldName, dbf.recordNumber());
        requireUsablePassword(m_table, column->name, text, dbf.recordNumber());
        const QVariant value = columnValue(*column, fieldName, text, dbf.fieldType(n));
        const QString name = quotedName(column->name);
        const bool emptyText = !value.isValid() && column->isText() && !column->nullable;
        if (!value.isValid() && !emptyText) {
            parts.updates << name + QStringLiteral("=null");
            continue;
        }
        const QString parameter = parameterFor(column->name, parts);
        parts.bindings.append({parameter, value.isValid() ? value : QVariant(QString())});
        parts.insertColumns << name;
        parts.insertValues << QLatin1Char(':') + parameter;
        parts.updates << name + QStringLiteral("=:") + parameter;
        if (m_keyColumns.contains(column->name) && !parts.keyColumnsFound.contains(column->name)) {
            parts.keyConditions << name + QStringLiteral("=:") + parameter;
            parts.keyColumnsFound << column->name;
        }
    }
    if (parts.updates.isEmpty())
        throw core::AppError(QStringLiteral("Не найдены значения полей для загрузки данных в таблицу \"%1\"!").arg(m_table));

    // Only a whole key names one row: a record missing part of it is inserted, never allowed to
    // update every row that shares the part it has.
    const bool wholeKey = !m_keyColumns.isEmpty() && parts.keyColumnsFound.size() == m_keyColumns.size();
    const QString table = quotedName(m_table);
    if (wholeKey) {
        db::Statement& update = statement(QStringLiteral("update %1 set %2 where %3")
                                              .arg(table, parts.updates.join(QLatin1Char(',')),
                                                   parts.keyConditions.join(QStringLiteral(" and "))));
        for (const auto& [name, value] : parts.bindings)
            update.bind(name, value);
        update.execute();
        if (update.rowsAffected() > 0)
            return Result::Updated;
    }
    db::Statement& insert = statement(QStringLiteral("insert into %1(%2) values(%3)")
                                          .arg(table, parts.insertColumns.join(QLatin1Char(',')),
                                               parts.insertValues.join(QLatin1Char(','))));
    for (const auto& [name, value] : parts.bindings)
        insert.bind(name, value);
    insert.execute();
    return Result::Added;
}

}  // namespace files

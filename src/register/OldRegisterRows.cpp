/*
 * Reads one source table row by row and turns each value into the form its column needs, noting a
 * bad value as a problem of the row rather than throwing. The constructor binds the institution
 * and opens the cursor, and next() steps it. Each typed reader goes through converted(), which
 * rejects control characters in strings before the conversion runs.
 */
#include "register/OldRegisterRows.h"

#include "core/AppError.h"
#include "register/OldRegisterProblems.h"
#include "register/OldRegisterValues.h"

namespace beneficiaries {
namespace {

// A control character in a name or an address is damage, never data: XML cannot carry most of
// them, and the Department's receiver refuses the whole batch that holds one.
int firstControlCharacter(const QString& text)
{
    // Checks code units below 0x20 (tab, line feed and carriage return included) and DEL, and
    // returns the first one found.
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return c.unicode();
    }
    return -1;
}

}  // namespace

OldRegisterRows::OldRegisterRows(db::Database& database, const QString& sql, const QString& ogrn, QString table,
                                 OldRegisterProblems& problems)
    : m_statement(database, sql), m_table(std::move(table)), m_problems(problems)
{
    // The parameter is bound before the cursor opens, since the select filters by it.
    m_statement.bind(QStringLiteral("LPU"), ogrn);
    m_statement.openCursor();
    const QVector<db::Field>& fields = m_statement.fields();
    for (int column = 0; column < fields.size(); ++column) {
        // The first of two columns of one name wins: the table's own before a joined one.
        const QByteArray name = fields[column].name.toUpper().toLatin1();
        if (!m_columns.contains(name))
            m_columns.insert(name, column);
    }
}

bool OldRegisterRows::next()
{
    // Reset on each step, so rowHasProblems() speaks only of the row at hand.
    m_rowProblems = 0;
    // Counted before the step, so the first row is row 1, as a key without an ID names it.
    ++m_row;
    return m_statement.next();
}

QVariant OldRegisterRows::id() const
{
    return oldregister::text(at("ID"));
}

QString OldRegisterRows::key() const
{
    const QVariant key = id();
    // For example "ID=5", or "без ID (строка 3)" for the third row read when its ID is empty.
    return key.isValid() ? QStringLiteral("ID=%1").arg(key.toString()) : QStringLiteral("без ID (строка %1)").arg(m_row);
}

const QVariant& OldRegisterRows::at(const char* column) const
{
    const auto found = m_columns.constFind(QByteArray::fromRawData(column, qstrlen(column)));
    if (found == m_columns.constEnd())
        throw core::AppError(QStringLiteral("В таблице %1 базы данных \"Tolvarin\" нет столбца %2.")
                                 .arg(m_table, QLatin1String(column)));
    return m_statement.value(*found);
}

void OldRegisterRows::problem(const QString& column, const QString& text)
{
    ++m_rowProblems;
    m_problems.add(m_table, key(), column, text);
}

template <class Convert>
QVariant OldRegisterRows::converted(const char* column, Convert&& convert)
{
    const QVariant& value = at(column);
    if (value.typeId() == QMetaType::QString) {
        const int control = firstControlCharacter(value.toString());
        if (control >= 0) {
            // A tab, code 9, is shown as 0x09, and the value is dropped without being converted.
            problem(QLatin1String(column), QStringLiteral("в тексте управляющий символ с кодом 0x%1.")
                                               .arg(QString::number(control, 16).toUpper().rightJustified(2, u'0')));
            return {};
        }
    }
    try {
        return convert(value);
    } catch (const core::AppError& error) {
        problem(QLatin1String(column), error.message());
        return {};
    }
}

QVariant OldRegisterRows::text(const char* column)
{
    return converted(column, [](const QVariant& value) { return oldregister::text(value); });
}

QVariant OldRegisterRows::text(const char* column, int length)
{
    const QVariant whole = text(column);
    // When the text itself was refused, whole is invalid and its empty string passes this check,
    // so one value is never noted twice.
    if (whole.toString().size() > length) {
        problem(QLatin1String(column), QStringLiteral("значение «%1» длиннее %2 знаков.").arg(whole.toString()).arg(length));
        return {};
    }
    return whole;
}

QVariant OldRegisterRows::date(const char* column)
{
    return converted(column, [](const QVariant& value) { return oldregister::date(value); });
}

QVariant OldRegisterRows::dateTime(const char* column)
{
    return converted(column, [](const QVariant& value) { return oldregister::dateTime(value); });
}

QVariant OldRegisterRows::integer(const char* column)
{
    return converted(column, [](const QVariant& value) { return oldregister::integer(value); });
}

QVariant OldRegisterRows::number(const char* column)
{
    return converted(column, [](const QVariant& value) { return oldregister::number(value); });
}

}  // namespace beneficiaries

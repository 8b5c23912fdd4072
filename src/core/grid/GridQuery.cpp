/*
 * Holds a statement's text and its named parameter values, which live apart so the text can be
 * rewritten while the values stay set. The line helpers edit the text in place: any line by index,
 * or the last line through TitleSort. open() builds a db::Statement, in the given transaction when
 * there is one and without one otherwise. It binds only the parameters the current text has and
 * returns the fetched dataset.
 */
#include "core/grid/GridQuery.h"

#include "core/grid/TitleSort.h"
#include "db/SqlText.h"
#include "db/Statement.h"

#include <memory>

namespace core::grid {

GridQuery::GridQuery(db::Database& database, QString sql) : m_database(database), m_sql(std::move(sql)) {}

GridQuery::GridQuery(db::Database& database, db::Transaction& transaction, QString sql)
    : m_database(database), m_transaction(&transaction), m_sql(std::move(sql))
{
}

QStringList GridQuery::lines() const
{
    return m_sql.split(u'\n');
}

// Pads with empty lines when the index is past the end, so setLine(3, "c") on "a\nb" gives
// "a\nb\n\nc".
void GridQuery::setLine(int index, const QString& line)
{
    QStringList all = lines();
    while (all.size() <= index)
        all.append(QString());
    all[index] = line;
    m_sql = all.join(u'\n');
}

QString GridQuery::lastLine() const
{
    return db::lastLine(m_sql);
}

void GridQuery::setLastLine(const QString& line)
{
    m_sql = TitleSort::withLastLine(m_sql, line);
}

void GridQuery::bind(const QString& name, const QVariant& value)
{
    // Names are stored upper-cased, so "id" and "ID" are one binding; binding it again replaces
    // the value in place.
    const QString key = name.toUpper();
    for (auto& binding : m_bindings) {
        if (binding.first == key) {
            binding.second = value;
            return;
        }
    }
    m_bindings.append({key, value});
}

QVariant GridQuery::binding(const QString& name) const
{
    const QString key = name.toUpper();
    for (const auto& binding : m_bindings) {
        if (binding.first == key)
            return binding.second;
    }
    return {};
}

db::Dataset GridQuery::open() const
{
    std::unique_ptr<db::Statement> statement = m_transaction
        ? std::make_unique<db::Statement>(m_database, *m_transaction, m_sql)
        : std::make_unique<db::Statement>(m_database, m_sql);
    // The upper-cased key is what is asked of the statement.
    for (const auto& [name, value] : m_bindings) {
        if (statement->hasParameter(name))
            statement->bind(name, value);
    }
    return statement->open();
}

}  // namespace core::grid

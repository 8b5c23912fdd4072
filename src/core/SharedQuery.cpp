/*
 * Holds a shared select's text and named parameters. Each open runs a fresh statement, binding the
 * stored values, and keeps the rows in the query until close or setSql.
 */
#include "core/SharedQuery.h"

#include "db/Statement.h"

namespace core {

SharedQuery::SharedQuery(QString name, QString sql) : m_name(std::move(name)), m_sql(std::move(sql)) {}

void SharedQuery::setSql(const QString& sql)
{
    close();
    m_sql = sql;
}

void SharedQuery::open(db::Database& database)
{
    db::Statement statement(database, m_sql);
    // A parameter with no stored value is bound an invalid QVariant, which is what
    // QVariantMap::value returns for a missing key.
    for (const QString& parameter : statement.parameterNames())
        statement.bind(parameter, m_params.value(parameter));
    m_data = statement.open();
    m_open = true;
}

void SharedQuery::close()
{
    m_data = db::Dataset();
    m_open = false;
}

void reopenQuery(db::Database& database, SharedQuery& query)
{
    query.close();
    query.open(database);
}

}  // namespace core

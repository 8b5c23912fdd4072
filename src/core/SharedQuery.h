#pragma once

#include "db/Dataset.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace db {
class Database;
}

namespace core {

// A named select of the data module that windows share (a reference list, the caption
// tables): its statement, its parameter values and its rows while it is open. Reopening reads
// the rows again, so every window sees what others committed.
class SharedQuery {
public:
    SharedQuery(QString name, QString sql);

    const QString& name() const { return m_name; }
    const QString& sql() const { return m_sql; }
    // A new statement closes the query (windows add filters to the base text this way).
    void setSql(const QString& sql);
    void setParam(const QString& name, const QVariant& value) { m_params.insert(name.toUpper(), value); }

    bool isOpen() const { return m_open; }
    // The rows of the last opening; empty while closed.
    const db::Dataset& data() const { return m_data; }

    void open(db::Database& database);
    void close();

private:
    QString m_name;
    QString m_sql;
    QVariantMap m_params;
    db::Dataset m_data;
    bool m_open = false;
};

// Closes the query and opens it again.
void reopenQuery(db::Database& database, SharedQuery& query);

}  // namespace core

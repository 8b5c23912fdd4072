#pragma once

#include "db/Dataset.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <utility>

namespace db {
class Database;
class Transaction;
}  // namespace db

namespace core::grid {

// The statement behind a grid: its text, split into the lines the windows rewrite (a filter
// line, the order clause on the last line), and its parameter values, which are always bound.
// Opening fetches every row at once.
class GridQuery {
public:
    explicit GridQuery(db::Database& database, QString sql = {});
    GridQuery(db::Database& database, db::Transaction& transaction, QString sql = {});

    void setSql(QString sql) { m_sql = std::move(sql); }
    const QString& sql() const { return m_sql; }
    // The statement's lines (split at line feeds) and one line replaced (from 0).
    QStringList lines() const;
    void setLine(int index, const QString& line);
    QString lastLine() const;
    void setLastLine(const QString& line);

    // A parameter value; an invalid QVariant binds null. Parameters the statement does not use
    // are skipped, so a filter line may come and go while its value stays set.
    void bind(const QString& name, const QVariant& value);
    void clearBindings() { m_bindings.clear(); }
    QVariant binding(const QString& name) const;

    // Prepares, binds and fetches every row.
    db::Dataset open() const;

private:
    db::Database& m_database;
    db::Transaction* m_transaction = nullptr;
    QString m_sql;
    QVector<std::pair<QString, QVariant>> m_bindings;
};

}  // namespace core::grid

#pragma once

#include "db/Dataset.h"
#include "db/Numeric.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <utility>

namespace db {

class Database;
class Transaction;

// One prepared SQL statement with named parameters (`:NAME`, case-insensitive), executed in a
// transaction (the connection's default unless another is given). Values are always bound,
// never pasted into the text. A statement may be executed many times with new values.
class Statement {
public:
    using Bindings = std::initializer_list<std::pair<QString, QVariant>>;

    explicit Statement(Database& database, const QString& sql = {});
    Statement(Database& database, Transaction& transaction, const QString& sql = {});
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void prepare(const QString& sql);
    bool isPrepared() const;
    const QString& sql() const { return m_sql; }
    // The distinct parameter names, upper case, in order of first use.
    QStringList parameterNames() const;
    bool hasParameter(const QString& name) const;

    // Binds a value to every occurrence of the parameter. An invalid QVariant binds null.
    Statement& bind(const QString& name, const QVariant& value);
    Statement& bind(Bindings bindings);
    Statement& setNull(const QString& name) { return bind(name, QVariant()); }
    Statement& setInt(const QString& name, qint64 value) { return bind(name, QVariant(value)); }
    Statement& setNumeric(const QString& name, const Numeric& value) { return bind(name, QVariant::fromValue(value)); }
    Statement& setText(const QString& name, const QString& value) { return bind(name, QVariant(value)); }
    Statement& setDate(const QString& name, const QDate& value) { return bind(name, QVariant(value)); }
    Statement& setDateTime(const QString& name, const QDateTime& value) { return bind(name, QVariant(value)); }
    Statement& setTextBlob(const QString& name, const QString& value) { return bind(name, QVariant(value)); }
    Statement& setBlob(const QString& name, const QByteArray& value) { return bind(name, QVariant(value)); }
    void clearBindings();

    // Runs a statement that returns no rows (or one row of RETURNING values, read with
    // `returned`).
    void execute();
    // The number of rows the last `execute` inserted, changed or deleted. Asked of the server
    // only on demand: a loop of inserts need not pay for it.
    qint64 rowsAffected();
    const QVector<QVariant>& returned() const { return m_returned; }

    // Runs a select and fetches every row.
    Dataset open();
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar();

    // Row by row, for long results that need not stay in memory.
    void openCursor();
    bool next();
    const QVariant& value(int column) const { return m_row[column]; }
    const QVector<QVariant>& row() const { return m_row; }
    const QVector<Field>& fields() const;
    void closeCursor();

    struct Impl;  // internal to the database layer

private:
    std::unique_ptr<Impl> m_impl;
    QString m_sql;
    QVector<QVariant> m_row;
    QVector<QVariant> m_returned;
};

}  // namespace db

#pragma once

#include "db/Statement.h"

#include <QDateTime>
#include <QString>

namespace db {
class Database;
}

namespace core {

// Runs one statement in the shared transaction; values come in as bound parameters. With
// `commit` the step is made durable at once (commit-retaining), and a failure undoes it
// (rollback-retaining) before the error goes on; without it a failure leaves the transaction
// as it was. Returns the number of rows changed.
qint64 execSql(db::Database& database, const QString& sql, db::Statement::Bindings bindings = {}, bool commit = false);

// The next value of the generator g_autoinc: ids of journal rows and departments.
qint64 nextAutoIncId(db::Database& database);

// The server's clock.
QDateTime serverNow(db::Database& database);

// The primary-key columns of a table in key order, comma-joined; with `prefix` each is written
// "TABLE.COLUMN". The view V_OTS is keyed like LEKAR, and other "V_" views like their table.
QString primaryKeyFields(db::Database& database, const QString& table, bool prefix);

}  // namespace core

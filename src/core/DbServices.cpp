/*
 * Thin services on a given connection, each building its own db::Statement and keeping nothing
 * between calls: running one bound statement with an optional immediate commit, reading the
 * g_autoinc generator and the server clock through a one-row select from rdb$database, and listing
 * a table's primary-key columns from the system tables.
 */
#include "core/DbServices.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Transaction.h"

namespace core {

qint64 execSql(db::Database& database, const QString& sql, db::Statement::Bindings bindings, bool commit)
{
    db::Statement statement(database, sql);
    statement.bind(bindings);
    // Without commit the statement runs in whatever transaction the connection holds, and an error
    // passes straight out.
    if (!commit) {
        statement.execute();
        return statement.rowsAffected();
    }
    db::TransactionGuard guard(database.transaction());
    statement.execute();
    // The count is read before the commit, so it is this statement's own.
    const qint64 rows = statement.rowsAffected();
    guard.commit();
    return rows;
}

qint64 nextAutoIncId(db::Database& database)
{
    return db::Statement(database, QStringLiteral("select gen_id(g_autoinc,1) from rdb$database")).scalar().toLongLong();
}

QDateTime serverNow(db::Database& database)
{
    return db::Statement(database, QStringLiteral("select cast('now' as timestamp) from rdb$database")).scalar().toDateTime();
}

QString primaryKeyFields(db::Database& database, const QString& table, bool prefix)
{
    // Upper-cased because the system tables hold unquoted names in upper case: "v_dept" looks up
    // "DEPT", "v_ots" looks up "LEKAR".
    QString keyed = table.toUpper();
    if (keyed == QLatin1String("V_OTS"))
        keyed = QStringLiteral("LEKAR");
    else if (keyed.startsWith(QLatin1String("V_")))
        keyed = keyed.mid(2);
    db::Statement statement(database,
        QStringLiteral("select i.rdb$field_name from rdb$relation_constraints rc, rdb$index_segments i "
                       "where (i.rdb$index_name = rc.rdb$index_name) and (rc.rdb$constraint_type = 'PRIMARY KEY') "
                       "and (rc.rdb$relation_name = :RELATION)\n"
                       "order by i.rdb$field_position"));
    statement.setText(QStringLiteral("RELATION"), keyed);
    const db::Dataset rows = statement.open();
    QStringList columns;
    for (int row = 0; row < rows.rowCount(); ++row) {
        // rdb$field_name is a blank-padded CHAR, hence the trim; the prefix uses the table as
        // passed, so "V_DEPT" gives "V_DEPT.ID".
        const QString column = rows.value(row, 0).toString().trimmed();
        columns << (prefix ? table + QLatin1Char('.') + column : column);
    }
    return columns.join(QLatin1Char(','));
}

}  // namespace core

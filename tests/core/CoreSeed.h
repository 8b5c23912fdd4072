/*
 * Inline helpers that write core rows (institutions, departments, users, parameters) through bound
 * statements, each committed before it returns, plus a scalar reader that does not commit.
 */
#pragma once

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Statement.h"

#include <QString>

// Rows the core tests need, written through the test's own connection and committed so that
// a second connection (the data module's) sees them.
namespace coreseed {

inline void exec(db::Database& database, const QString& sql, db::Statement::Bindings bindings = {})
{
    db::Statement statement(database, sql);
    statement.bind(bindings);
    statement.execute();
    // commitRetaining makes the row visible to other connections while keeping this transaction
    // open, so consecutive seed calls can share one connection.
    database.transaction().commitRetaining();
}

inline void addInstitution(db::Database& database, const QString& id, const QString& ogrn, const QString& name)
{
    exec(database, QStringLiteral("insert into SP_REQLPU (ID, C_OGRN, NAME) values (:ID, :OGRN, :NAME)"),
         {{QStringLiteral("ID"), id}, {QStringLiteral("OGRN"), ogrn}, {QStringLiteral("NAME"), name}});
}

inline void addDepartment(db::Database& database, int id, const QString& name, const QString& lpu)
{
    exec(database, QStringLiteral("insert into SP_PODR (ID, NAME, LPU) values (:ID, :NAME, :LPU)"),
         {{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), name}, {QStringLiteral("LPU"), lpu}});
}

// `podrId` 0 leaves the department empty.
inline void addUser(db::Database& database, const QString& name, const QString& password, const QString& role,
                    const QString& wreg, int podrId)
{
    exec(database, QStringLiteral("insert into SP_USER (NAME, PASSW, PODRID, FROLE, WREG) "
                                  "values (:NAME, :PASSW, :PODRID, :FROLE, :WREG)"),
         {{QStringLiteral("NAME"), name}, {QStringLiteral("PASSW"), password},
          {QStringLiteral("PODRID"), podrId ? QVariant(podrId) : QVariant()},
          {QStringLiteral("FROLE"), role}, {QStringLiteral("WREG"), wreg}});
}

inline void setParam(db::Database& database, const QString& key, const QString& value)
{
    // The 'update or insert ... matching (FIDENT)' form updates an existing key in place instead
    // of failing on a duplicate, so setParam can be called twice with one key.
    exec(database, QStringLiteral("update or insert into SPARAMS (FIDENT, FVALUE) values (:K, :V) matching (FIDENT)"),
         {{QStringLiteral("K"), key}, {QStringLiteral("V"), value}});
}

inline QVariant scalar(db::Database& database, const QString& sql, db::Statement::Bindings bindings = {})
{
    db::Statement statement(database, sql);
    statement.bind(bindings);
    // Reads only and never commits, so it does not publish pending changes.
    return statement.scalar();
}

}  // namespace coreseed

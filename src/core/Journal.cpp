/*
 * Inserts one JOURNAL row through a prepared statement, choosing between two insert texts by
 * whether the entry carries its own time; without one the TS column is left out of the insert
 * entirely.
 */
#include "core/Journal.h"

#include "db/Statement.h"

namespace core {

void writeJournal(db::Database& database, const QString& user, const JournalEntry& entry)
{
    // A 700-character note is stored as its first 500 characters; a null or invalid note is passed
    // on unchanged, so the DESCR column stays null.
    QVariant descr = entry.descr;
    if (descr.isValid() && !descr.isNull())
        descr = descr.toString().left(500);
    db::Statement statement(database);
    if (entry.ts) {
        statement.prepare(QStringLiteral("insert into journal(ID,USERID,OPER,OBJ,OBJID,DESCR,TS) "
                                         "values(gen_id(g_autoinc,1),:USERID,:OPER,:OBJ,:OBJID,:DESCR,:TS)"));
        // TS is bound only in this branch because only this statement text has a :TS parameter.
        statement.setDateTime(QStringLiteral("TS"), *entry.ts);
    } else {
        statement.prepare(QStringLiteral("insert into journal(ID,USERID,OPER,OBJ,OBJID,DESCR) "
                                         "values(gen_id(g_autoinc,1),:USERID,:OPER,:OBJ,:OBJID,:DESCR)"));
    }
    statement.bind({{QStringLiteral("USERID"), user},
                    {QStringLiteral("OPER"), entry.oper},
                    {QStringLiteral("OBJ"), entry.obj},
                    {QStringLiteral("OBJID"), entry.objId},
                    {QStringLiteral("DESCR"), descr}});
    statement.execute();
}

}  // namespace core

/*
 * Answers whether the monitoring program's prescriptions already cover a person's scheme medicine
 * this year. It first checks through the Firebird system table that the three tables it relies on
 * exist, and gives no answer when they do not.
 */
#include "register/PrescriptionCount.h"

#include "db/Statement.h"

namespace beneficiaries {
namespace {

bool monitoringTablesPresent(db::Database& database)
{
    db::Statement statement(database, QStringLiteral(
        "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME in ('RECEPT', 'PEOPLE', 'SP_TOV')"));
    // All three names must be found; a database with only one or two of them still counts as
    // lacking the tables.
    return statement.scalar().toInt() == 3;
}

}  // namespace

std::optional<bool> prescriptionsWritten(db::Database& database, qint64 idp, qint64 medicine, const QDate& end)
{
    if (!monitoringTablesPresent(database))
        return std::nullopt;
    db::Statement statement(database, QStringLiteral(
        "SELECT first 1 RECEPT.ID FROM RECEPT join People p on (p.ID=RECEPT.PEOPLEID AND p.C_OGRN=RECEPT.PEOPLEOGRN and "
        "p.NODEID=RECEPT.PEOPLENODE) join WREG_PEOPLE wp on wp.IDP=:IDP and ((p.FAM=wp.FAM and p.IM=wp.IM and "
        "p.OT=wp.OT and p.DR=wp.DR) or (p.SS=wp.SS)) join SP_REQLPU lpu on lpu.ID=wp.LPU_ID and "
        "lpu.C_OGRN=RECEPT.C_OGRN left join SP_TOV on SP_TOV.NOMK_LS=RECEPT.NOMK_LS join SP_REQ on SP_REQ.ID=:REQID "
        "and ((RECEPT.C_LS=SP_REQ.C_MNN) or (RECEPT.REQID=SP_REQ.ID) or (SP_TOV.C_MNN=SP_REQ.C_MNN)) where "
        "RECEPT.DEL<>'+' and RECEPT.ANNUL<>'+' and RECEPT.DATE_VR>=:FIRSTDATE and RECEPT.DATE_VR<=:LASTDATE"));
    // The window runs from 1 January of the end date's year to the end date itself, both bounds
    // inclusive.
    statement.bind({{QStringLiteral("IDP"), idp}, {QStringLiteral("REQID"), medicine},
                    {QStringLiteral("FIRSTDATE"), QDate(end.year(), 1, 1)}, {QStringLiteral("LASTDATE"), end}});
    // Only whether a first row came back matters, not which prescription it was.
    return statement.scalar().isValid();
}

}  // namespace beneficiaries

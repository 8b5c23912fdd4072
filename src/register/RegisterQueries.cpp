/*
 * Builds the SQL for the register window's lists as QStringLists joined with newlines, so a caller
 * can fill an empty slot by its index (the persons filter, the actual-schemes condition) or
 * replace the last entry, the order clause. It also recognises a database whose structure is older
 * than these statements expect, and supplies the message shown then. The slot indices the header
 * names are QStringList indices counted from zero.
 */
#include "register/RegisterQueries.h"

#include "db/DbError.h"

#include <QStringList>

namespace beneficiaries {

// Checks only the two server error codes held by the constants. Any other error gives false and is
// left to the caller.
bool isOlderDatabaseError(const db::DbError& error)
{
    constexpr long kColumnUnknown = 335544578;
    constexpr long kTableUnknown = 335544580;
    return error.hasCode(kColumnUnknown) || error.hasCode(kTableUnknown);
}

// Fixed text with no parameters; it reads nothing from the database.
QString olderDatabaseMessage()
{
    return QStringLiteral("Версия программы \"Quendal\" должна быть не ниже 20.1.2.431.");
}

// Slots 4 to 6 are empty. Slot 5 is the one kPersonsFilterLine names, so the filter's where clause
// falls after the joins and before the order clause, and its empty neighbours add only blank
// lines. The department comes through SP_USER, so it is the department of the user in USERID. The
// order clause uses select-list positions: 7 FAM, 6 IM and 5 OT with the PXW_CYRL collation, then
// 4 DR.
QString personsSql()
{
    return QStringList{
        QStringLiteral("select WREG_PEOPLE.TS, WREG_PEOPLE.SS, WREG_PEOPLE.ADRESS, WREG_PEOPLE.DR, WREG_PEOPLE.OT, "
                       "WREG_PEOPLE.IM, WREG_PEOPLE.FAM, WREG_PEOPLE.IDP, WREG_PEOPLE.LPU_ID, WREG_PEOPLE.W, "
                       "WREG_PEOPLE.DEL, WREG_PEOPLE.USERID, WREG_PEOPLE.LTYPE, WREG_PEOPLE.COMMENT, WREG_PEOPLE.STATUS, "
                       "SP_REQLPU.NAME as LPU_NAME, SP_PODR.NAME as PODR, WREG_PEOPLE.NPOL, "
                       "(WREG_PEOPLE.SDOC||' '||WREG_PEOPLE.NDOC) DOC, WREG_PEOPLE.SVO, WREG_PEOPLE.IDP as ID from WREG_PEOPLE "),
        QStringLiteral("left join SP_USER on (SP_USER.NAME=WREG_PEOPLE.USERID)"),
        QStringLiteral("left join SP_REQLPU on (SP_REQLPU.ID=WREG_PEOPLE.LPU_ID)"),
        QStringLiteral("left outer join SP_PODR on (SP_PODR.ID=SP_USER.PODRID) "),
        QString(),
        QString(),
        QString(),
        QStringLiteral("order by 7 COLLATE PXW_CYRL, 6 COLLATE PXW_CYRL, 5 COLLATE PXW_CYRL, 4 "),
    }.join(u'\n');
}

// The reference joins carry DEL<>'+' in their on clause, not in the where clause. A category row
// whose category or diagnosis was deleted from the reference is still listed, with NAMECATL or
// DSKOD2 null, because a concatenation with null is null. Position 5 in the order clause is
// DATE_BN.
QString categoriesSql()
{
    return QStringList{
        QStringLiteral("select WREG_PEOPLECATL.C_CATL, WREG_PEOPLECATL.IDP, WREG_PEOPLECATL.DATE_EN, WREG_PEOPLECATL.DSKOD, "
                       "WREG_PEOPLECATL.DATE_BN, WREG_PEOPLECATL.IDPC, WREG_PEOPLECATL.USERID, WREG_PEOPLECATL.TS, "
                       "WREG_PEOPLECATL.LTYPE, WREG_PEOPLECATL.DEL, WREG_PEOPLECATL.STATUS, "
                       "(S_KATL.C_KATL||'-'||S_KATL.NAME_KATL) as NAMECATL, (S_MKB.COD_DS||' - '||S_MKB.NAME_DS) as DSKOD2, "
                       "WREG_PEOPLECATL.IDPC as ID from WREG_PEOPLECATL "),
        QStringLiteral("left join S_KATL on S_KATL.C_KATL=WREG_PEOPLECATL.C_CATL and S_KATL.DEL<>'+'"),
        QStringLiteral("left join S_MKB on S_MKB.COD_DS=WREG_PEOPLECATL.DSKOD and S_MKB.DEL<>'+'"),
        QStringLiteral("where WREG_PEOPLECATL.IDP=:IDP and WREG_PEOPLECATL.DEL<>'+' "),
        QStringLiteral("order by 5 descending"),
    }.join(u'\n');
}

// DATE_E descending with nulls first puts a presence without an end before closed ones with the
// same start. For example, of two presences starting 01.03, the open one lists before the one
// ended 31.05.
QString presencesSql()
{
    // DATE_B and DATE_E are the fifth and sixth columns of the table.
    return QStringList{
        QStringLiteral("select WREG_PEOPLEREG.IDPREG, WREG_PEOPLEREG.IDP, WREG_PEOPLEREG.IDREG, WREG_PEOPLEREG.LTYPE, "
                       "WREG_PEOPLEREG.DATE_B, WREG_PEOPLEREG.DATE_E, WREG_PEOPLEREG.MKB, WREG_PEOPLEREG.DSYEAR, "
                       "WREG_PEOPLEREG.SPRAV_VK, WREG_PEOPLEREG.DATE_EDIT, WREG_PEOPLEREG.PLACEOFRESIDENCE, "
                       "WREG_PEOPLEREG.FAMDOCTOR, WREG_PEOPLEREG.IMDOCTOR, WREG_PEOPLEREG.OTDOCTOR, WREG_PEOPLEREG.DATADOCTOR, "
                       "WREG_PEOPLEREG.HOSPITAL, WREG_PEOPLEREG.USERID, WREG_PEOPLEREG.TS, WREG_PEOPLEREG.DEL, "
                       "WREG_PEOPLEREG.STATUS, WREG_SP_REG.NAMEREG, "
                       "(trim(WREG_PEOPLEREG.FAMDOCTOR)||' '||trim(WREG_PEOPLEREG.IMDOCTOR)||' '||trim(WREG_PEOPLEREG.OTDOCTOR)) "
                       "as FIODOCTOR, (S_MKB.COD_DS||' - '||S_MKB.NAME_DS) as MKB2, WREG_PEOPLEREG.IDPREG as ID "
                       "from WREG_PEOPLEREG "),
        QStringLiteral("left join WREG_SP_REG on WREG_SP_REG.IDREG=WREG_PEOPLEREG.IDREG"),
        QStringLiteral("left join S_MKB on S_MKB.COD_DS=WREG_PEOPLEREG.MKB and S_MKB.DEL<>'+'"),
        QStringLiteral("where WREG_PEOPLEREG.IDP=:IDP  and WREG_PEOPLEREG.DEL<>'+'"),
        QStringLiteral("order by 5 descending, 6 descending nulls first"),
    }.join(u'\n');
}

// Slots 9 to 14 are empty, and slot 12 takes actualSchemesLine; because that text begins with "
// and ", it extends the where clause in slot 8. TOPICAL ascending lists '+' before '-', since '+'
// precedes '-' in character order, which puts actual schemes first. NAMEREG adds the presence's
// diagnosis and period, with "..." for an open end.
QString schemesSql()
{
    // TOPICAL and DATEADDEDIT are the ninth and seventh columns; the archive of attached files
    // stays on the server, only whether there is one is read.
    return QStringList{
        QStringLiteral("select WREG_LS.IDL, WREG_LS.IDP, WREG_LS.IDLS, WREG_LS.IDREG, WREG_LS.IDPREG, WREG_LS.LTYPE, "
                       "WREG_LS.DATEADDEDIT, WREG_LS.DATE_E, WREG_LS.TOPICAL, WREG_LS.KOLDAY, WREG_LS.KOLMONTH, "
                       "WREG_LS.KOLHALFYEAR, WREG_LS.KOLLSNEW, WREG_LS.KOLLAST, WREG_LS.REASONCLOSE, WREG_LS.REASONCREATE, "
                       "WREG_LS.EDIZM, WREG_LS.YEARNEW, WREG_LS.USERID, WREG_LS.TS, WREG_LS.DEL, WREG_LS.STATUS, "
                       "WREG_LS.STATUS_TEXT, "),
        QStringLiteral("(CASE When WREG_LS.TEXT is not null then 1 else 0 end) HASFILES, "),
        QStringLiteral("(CASE WHEN WREG_LS.IDPREG IS NULL THEN WREG_SP_REG.NAMEREG ELSE WREG_SP_REG.NAMEREG||' '||"
                       "WREG_PEOPLEREG.MKB||' '||WREG_PEOPLEREG.DATE_B||'-'||(CASE WHEN WREG_PEOPLEREG.DATE_E IS NULL "
                       "THEN '...' ELSE WREG_PEOPLEREG.DATE_E END) END) NAMEREG, "),
        QStringLiteral("SP_REQ.NAME as NAMELS, SP_REQ.TOV as TOV, WREG_PEOPLEREG.MKB, RCLOSE.NAME as REASONECLOSE_NAME, "
                       "WREG_LS.IDL as ID from WREG_LS"),
        QStringLiteral("left join SP_REQ on SP_REQ.ID=WREG_LS.IDLS"),
        QStringLiteral("left join WREG_SP_REG on WREG_SP_REG.IDREG=WREG_LS.IDREG "),
        QStringLiteral("left join WREG_PEOPLEREG on WREG_PEOPLEREG.IDPREG=WREG_LS.IDPREG "),
        QStringLiteral("left join SP_REQREASON RCLOSE on RCLOSE.ID=WREG_LS.REASONCLOSE "),
        QStringLiteral("where WREG_LS.del<>'+' and WREG_LS.IDP=:IDP"),
        QString(),
        QString(),
        QString(),
        QString(),  // kSchemesActualLine
        QString(),
        QString(),
        QStringLiteral("order by 9, 7 descending"),
    }.join(u'\n');
}

// Begins with "and" and is padded with spaces, so it is only valid when appended after an existing
// where condition, as in slot 12 of schemesSql.
QString actualSchemesLine()
{
    return QStringLiteral(" and WREG_LS.TOPICAL='+' ");
}

}  // namespace beneficiaries

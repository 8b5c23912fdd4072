#include "requests/RegisterDemandQuery.h"

#include "core/AnnualDemand.h"

namespace requests {
namespace {

// The medicine as an expression: grouped by the bare column, the server walks the whole table in
// the order of its IDLS index, page after scattered page, about three times slower than reading
// the table straight and sorting what the conditions leave.
const QString kMedicineKey = QStringLiteral("select WREG_LS.IDLS+0 as REQID, SUM(");

const QString kRegisterLines = QStringLiteral(
    " from WREG_LS left join WREG_PEOPLE on WREG_LS.IDP=WREG_PEOPLE.IDP and WREG_PEOPLE.LPU_ID=:LPU "
    "where WREG_LS.LTYPE=:LTYPE and WREG_PEOPLE.DEL<>'+'");

// What one changed line does to the demand of the year, the first matching case deciding. A line
// "in force" runs past the year's end (current, or ending on 31 December); "closed" ended in the
// year; "started" is the year of DATEADDEDIT. A line that no longer counts takes back what it
// added; a line outside all cases contributes nothing (null), so a medicine whose changes do not
// touch the year shows no figure.
const QString kChangeContribution = QStringLiteral(
    "CASE "
    "When (WREG_LS.DEL<>'+' and (WREG_LS.TOPICAL='+' or WREG_LS.DATE_E=:LASTDATE) "
    "and EXTRACT(YEAR FROM WREG_LS.DATEADDEDIT)=:YEAR) then WREG_LS.KOLHALFYEAR "
    "When (WREG_LS.DEL<>'+' and (WREG_LS.TOPICAL='+' or WREG_LS.DATE_E=:LASTDATE) "
    "and EXTRACT(YEAR FROM WREG_LS.DATEADDEDIT)<:YEAR) then WREG_LS.KOLLSNEW "
    "When (WREG_LS.DEL<>'+' and WREG_LS.DATE_E is not null and EXTRACT(YEAR FROM WREG_LS.DATE_E)=:YEAR "
    "and WREG_LS.TOPICAL='-' and EXTRACT(YEAR FROM WREG_LS.DATEADDEDIT)=:YEAR) "
    "then WREG_LS.KOLLAST-WREG_LS.KOLHALFYEAR "
    "When (WREG_LS.DEL<>'+' and WREG_LS.DATE_E is not null and EXTRACT(YEAR FROM WREG_LS.DATE_E)=:YEAR "
    "and WREG_LS.TOPICAL='-' and EXTRACT(YEAR FROM WREG_LS.DATEADDEDIT)<:YEAR) "
    "then WREG_LS.KOLLAST-WREG_LS.KOLLSNEW "
    "When (WREG_LS.DEL<>'+' and WREG_LS.DATE_E is not null and EXTRACT(YEAR FROM WREG_LS.DATE_E)=:YEAR "
    "and WREG_LS.TOPICAL='-' and EXTRACT(YEAR FROM WREG_LS.DATEADDEDIT)>:YEAR) then WREG_LS.KOLLAST "
    "When (WREG_LS.DEL='+' and WREG_LS.DATE_E is not null and EXTRACT(YEAR FROM WREG_LS.DATE_E)=:YEAR) "
    "then -WREG_LS.KOLLAST "
    "When (EXTRACT(YEAR FROM WREG_LS.DATEADDEDIT)=:YEAR and (WREG_LS.TOPICAL='-' or WREG_LS.DEL='+')) "
    "then -WREG_LS.KOLHALFYEAR "
    "When (EXTRACT(YEAR FROM WREG_LS.DATEADDEDIT)=:YEAR) then 0 "
    "else null end");

}  // namespace

QString registerDemandSql()
{
    return kMedicineKey + core::annualDemandCase() + QStringLiteral(") SUMKOL") + kRegisterLines
        + QStringLiteral(" and WREG_LS.DEL<>'+' group by 1");
}

QString registerChangesSql()
{
    return kMedicineKey + kChangeContribution + QStringLiteral(") SUMKOL") + kRegisterLines
        + QStringLiteral(" and WREG_LS.TS>=:TS group by 1");
}

QString remainingDemandSql()
{
    // "union all": a register row and an approval row of one medicine that happen to be equal
    // are two amounts, not one.
    return registerDemandSql()
        + QStringLiteral(
            " union all select REQUEST_LS.REQID, sum(REQUEST_LS.KO)*-1 SUMKOL from REQUEST_LS join REQUEST on "
            "(REQUEST.ID = REQUEST_LS.REQUESTID) where "
            "REQUEST.DATE_REQ = (select DATE_REQ from REQUEST where REQUEST.ID = :REQUESTID) and "
            "REQUEST.LPU = (select LPU from REQUEST where REQUEST.ID = :REQUESTID) and "
            "REQUEST.DATE_VER < (select DATE_VER from REQUEST where REQUEST.ID = :REQUESTID) and "
            "REQUEST.LTYPE = (select LTYPE from REQUEST where REQUEST.ID = :REQUESTID) and "
            "REQUEST.COMMON = '+' and REQUEST.DEPCHANGED is not null and REQUEST.TS_SEND is null "
            "group by REQUEST_LS.REQID");
}

}  // namespace requests

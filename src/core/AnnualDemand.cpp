/*
 * Holds the one SQL CASE text for a scheme line's yearly demand. Callers join WREG_LS and bind
 * :YEAR and :LASTDATE, because the text names both directly.
 */
#include "core/AnnualDemand.h"

namespace core {

QString annualDemandCase()
{
    // The branches are tried in order, so a line added in :YEAR counts KOLHALFYEAR even when it
    // also closed within that year.
    return QStringLiteral(
        "CASE When (EXTRACT(YEAR FROM WREG_LS.DATEADDEDIT)=:YEAR and ((WREG_LS.TOPICAL='+') or "
        "(WREG_LS.DATE_E=:LASTDATE))) then WREG_LS.KOLHALFYEAR "
        "When (EXTRACT(YEAR FROM WREG_LS.DATEADDEDIT)<:YEAR and ((WREG_LS.TOPICAL='+') or "
        "(WREG_LS.DATE_E=:LASTDATE))) then WREG_LS.KOLLSNEW "
        "When (WREG_LS.DATE_E is not null and EXTRACT(YEAR FROM WREG_LS.DATE_E)=:YEAR and WREG_LS.TOPICAL='-') "
        "then WREG_LS.KOLLAST else 0 end");
}

}  // namespace core

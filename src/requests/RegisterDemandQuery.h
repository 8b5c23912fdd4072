#pragma once

#include <QString>

namespace requests {

// The statements that bring the register's demand to a request. Each sums per medicine (REQID)
// the scheme lines of the source :LTYPE of the institution :LPU's persons not deleted; :YEAR is
// the year of the request's period start and :LASTDATE its 31 December.

// "Регистр": the annual demand of the lines not deleted (field SUMKOL).
QString registerDemandSql();

// "Регистр изменений": what the lines changed at or after :TS, deleted ones too, add to or take
// from the demand of the year (field SUMKOL); a medicine none of whose changed lines matters has
// a null sum.
QString registerChangesSql();

// The fill: the register's demand less what the Department approved for the same institution,
// period and source in earlier versions, per medicine (fields REQID, SUMKOL). A medicine can
// have a row of each kind; the amounts of its rows add up. Parameter :REQUESTID besides.
QString remainingDemandSql();

}  // namespace requests

#pragma once

#include <QString>

namespace core {

// The yearly demand of one scheme line (a WREG_LS row) in the year :YEAR, whose 31 December is
// :LASTDATE, as an SQL expression: the packages to the end of the year the scheme began in, the
// packages for twelve months, or the remainder issued in the year the scheme closed, in this
// order; 0 otherwise. The summary register and the requests' register columns and fill add up
// the same figure, so they share this text.
QString annualDemandCase();

}  // namespace core

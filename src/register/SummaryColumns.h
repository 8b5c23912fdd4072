#pragma once

#include "core/grid/GridColumn.h"
#include "core/grid/GridRules.h"
#include "register/SummaryReport.h"

#include <QDate>
#include <QVector>

namespace beneficiaries {

// The columns of each summary-register kind: captions, widths, footer sums and number formats.
// `registerPosition` is the position of the chosen register in the register list ("<Все>" is
// 0), which decides the clinical columns of the register-records kind.
QVector<core::grid::GridColumn> summaryColumns(SummaryKind kind, int registerPosition = 0);

// The cells of a summary: read-only columns on the tooltip background; medicines outside the
// allowed list bold red; closed schemes (unless they end on 31 December of the report year),
// deleted ones and schemes starting after the report year grey; the daily amount with its
// unit; the files column as a picture.
core::grid::GridRules summaryRules(const QDate& reportDate);

}  // namespace beneficiaries

#pragma once

#include "core/grid/CellStyle.h"
#include "core/grid/GridColumn.h"
#include "core/grid/GridRules.h"
#include "requests/VisaColumns.h"

#include <QVector>

#include <memory>

namespace requests {

struct RequestRow;

// The picture of the file column.
inline const QString kFilesIcon = QStringLiteral("files");

// The columns of the request list, the visa columns of `kinds` after the fixed ones.
QVector<core::grid::GridColumn> requestListColumns(const QVector<VisaKind>& kinds);

// The colour of a request row: summaries bold; sent teal; approved green; rejected red when the
// rejection answers its sending (one sent again after it keeps the colour of the sending).
core::grid::CellStyle requestRowStyle(const RequestRow& request);

// A visa cell on top of its row's style: kinds 8 and 9 belong to source 7 only and the others to
// the other sources; a cell that does not belong is silver. Otherwise the visa's first word
// colours it: "отклонена" red, "согласована" green, "рассматривается" teal, all bold.
core::grid::CellStyle visaCellStyle(core::grid::CellStyle rowStyle, int kind, const QString& ltype,
                                    const QString& text);

// The text of the rejection column: its time, a blank and the reason on one line.
QString rejectionText(const QDateTime& rejectDate, const QString& reason);

// The request list's rules: the texts of the period, source and rejection columns, the visa
// values from `visas` (which the window refills after a reference update), the colours.
core::grid::GridRules requestListRules(std::shared_ptr<const VisaIndex> visas);

}  // namespace requests

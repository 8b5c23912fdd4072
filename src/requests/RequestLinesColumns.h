#pragma once

#include "core/grid/CellStyle.h"
#include "core/grid/GridColumn.h"
#include "core/grid/GridRules.h"
#include "core/grid/LookupList.h"

#include <QDateTime>
#include <QVector>

#include <memory>

namespace requests {

struct LinesState;

// The picture of a medicine that has attachments.
inline const QString kLineFilesIcon = QStringLiteral("files");

// The captions of the request's own columns, under the version title once a request is shown.
struct LineCaption {
    const char* field;
    QString caption;
};
const QVector<LineCaption>& versionedLineCaptions();
// "V Y|Количество, уп." for a version title, the plain caption without one.
QString lineColumnTitle(const QString& versionTitle, const QString& caption);

// The captions of last year's dispensing.
QString releasePeopleTitle(int previousYear);
QString releaseUpTitle(int previousYear);

// The columns of the lines view; the reason column shows the names of `reasons`.
QVector<core::grid::GridColumn> requestLinesColumns(std::shared_ptr<const core::grid::LookupList> reasons);

// How a line is drawn: a medicine outside the allowed list red and bold; otherwise a line changed
// after its request was sent on the light 3-D shade; otherwise a trade-named medicine bold.
// `base` is the column's own background.
core::grid::CellStyle lineStyle(bool inAllowedList, const QDateTime& requestSent, const QDateTime& lineChanged,
                                bool tradeName, core::grid::GridColor base);

// The lines view's rules: the comparison columns looked up in `state` by medicine, the colours,
// the file pictures. `state` is refilled by every line load.
core::grid::GridRules requestLinesRules(std::shared_ptr<const LinesState> state);

}  // namespace requests

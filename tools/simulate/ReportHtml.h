#pragma once

#include "ReportContent.h"

#include <QString>

namespace simulate {

// The report's index.html: the run's facts, the table per kind of operation, the goal figures,
// conflicts, the checks of every day and the charts (SVG files beside it).
QString reportHtml(const ReportContent& content);

}  // namespace simulate

#pragma once

#include "ReportContent.h"
#include "ReportDay.h"

#include <QList>
#include <QString>

namespace simulate {

// Draws the report's charts into `folder`: latency p50/p95/p99 per simulated week for every
// interactive kind (the days with every workstation at work), the database's size and the
// transaction gap after every day. Returns the files written, in the order to show them.
QList<ReportChart> writeReportCharts(const QString& folder, const QList<ReportDay>& days, const QList<ReportSample>& samples);

}  // namespace simulate

#pragma once

#include "ReportDay.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

namespace simulate {

// The latency and outcomes of one kind of operation over a set of samples.
struct KindFigures {
    QString kind;
    bool interactive = false;
    int count = 0;
    double p50 = 0;
    double p95 = 0;
    double p99 = 0;
    QMap<QString, int> outcomes;  // outcome name -> count
};

// The nearest-rank percentile (0 < p <= 100) of the values; 0 for none.
double percentile(QList<double> values, double p);

// Figures per kind of the samples `keep` accepts, by kind name.
QList<KindFigures> kindFigures(const QList<ReportSample>& samples, const std::function<bool(const ReportSample&)>& keep);

}  // namespace simulate

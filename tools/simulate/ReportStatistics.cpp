/*
 * Computes per-kind latency figures for the report: kindFigures groups the accepted samples by
 * kind, counting them and their outcomes and gathering their latencies, then reads three
 * percentiles of each kind through percentile.
 */
#include "ReportStatistics.h"

#include <algorithm>
#include <cmath>

namespace simulate {

double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank: with 10 values, p=95 gives ceil(9.5)=10, the largest value, and p=50 gives
    // rank 5, the fifth smallest; the clamp turns rank 0 (p=0) into the smallest.
    const auto rank = qsizetype(std::ceil(p / 100.0 * double(values.size())));
    return values.at(std::clamp<qsizetype>(rank - 1, 0, values.size() - 1));
}

QList<KindFigures> kindFigures(const QList<ReportSample>& samples, const std::function<bool(const ReportSample&)>& keep)
{
    QMap<QString, QList<double>> latencies;
    QMap<QString, KindFigures> figures;
    for (const ReportSample& sample : samples) {
        if (!keep(sample))
            continue;
        KindFigures& kind = figures[sample.kind];
        kind.kind = sample.kind;
        kind.interactive = kind.interactive || sample.interactive;
        ++kind.count;
        ++kind.outcomes[sample.outcome];
        latencies[sample.kind] << sample.latencyMs;
    }
    QList<KindFigures> result;
    // QMap iterates by key, so the result is sorted by kind name.
    for (auto it = figures.begin(); it != figures.end(); ++it) {
        const QList<double>& values = latencies.value(it.key());
        it->p50 = percentile(values, 50);
        it->p95 = percentile(values, 95);
        it->p99 = percentile(values, 99);
        result << *it;
    }
    return result;
}

}  // namespace simulate

/*
 * Draws the report's SVG charts with SvgChart and returns their file names and captions in the
 * order index.html shows them. First comes one latency chart per interactive kind, in sorted name
 * order, built from that kind's multi-day samples grouped by simulated week. Then come the
 * database-size chart and the transaction-gap chart, each with one point per reported day.
 */
#include "ReportCharts.h"

#include "ReportStatistics.h"
#include "SvgChart.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace simulate {

namespace {

QString fileName(QString kind)
{
    // Every character other than an ASCII letter, digit, underscore or hyphen becomes "_", so the
    // kind "register.list" is written to latency-register_list.svg.
    kind.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return QStringLiteral("latency-%1.svg").arg(kind);
}

ReportChart latencyChart(const QDir& folder, const QString& kind, const QList<ReportSample>& samples)
{
    QMap<int, QList<double>> byWeek;
    for (const ReportSample& sample : samples)
        if (sample.kind == kind && !sample.solo)
            byWeek[sample.week] << sample.latencyMs;
    QList<QPointF> p50, p95, p99;
    // QMap iterates the weeks in ascending order, so the points run from left to right. Weeks are
    // plotted from 1, not 0.
    for (auto it = byWeek.cbegin(); it != byWeek.cend(); ++it) {
        p50 << QPointF(it.key() + 1, percentile(it.value(), 50));
        p95 << QPointF(it.key() + 1, percentile(it.value(), 95));
        p99 << QPointF(it.key() + 1, percentile(it.value(), 99));
    }
    SvgChart chart(kind + QStringLiteral(": latency per week"), QStringLiteral("simulated week"), QStringLiteral("ms"));
    chart.addSeries(QStringLiteral("p50"), p50);
    chart.addSeries(QStringLiteral("p95"), p95);
    chart.addSeries(QStringLiteral("p99"), p99);
    const QString file = fileName(kind);
    chart.write(folder.filePath(file));
    return {file, kind + QStringLiteral(": p50/p95/p99 latency per simulated week, every workstation at work")};
}

}  // namespace

QList<ReportChart> writeReportCharts(const QString& folder, const QList<ReportDay>& days, const QList<ReportSample>& samples)
{
    const QDir dir(folder);
    QList<ReportChart> charts;
    QSet<QString> interactiveKinds;
    // A kind counts as interactive when any of its samples is, whether from a solo day or a multi
    // day.
    for (const ReportSample& sample : samples)
        if (sample.interactive)
            interactiveKinds.insert(sample.kind);
    QStringList kinds = interactiveKinds.values();
    kinds.sort();
    for (const QString& kind : kinds)
        charts << latencyChart(dir, kind, samples);

    QList<QPointF> fileBytes, oracleBytes, gap;
    for (const ReportDay& day : days) {
        // Dividing by 1048576 (2^20) turns bytes into MiB.
        fileBytes << QPointF(day.day, double(day.fileBytes) / 1048576.0);
        // A day's server page figure is plotted only when it is above 0, and its series is added
        // only when at least one day had one.
        if (day.figures.databaseBytes > 0)
            oracleBytes << QPointF(day.day, double(day.figures.databaseBytes) / 1048576.0);
        gap << QPointF(day.day, double(day.figures.gap));
    }
    SvgChart size(QStringLiteral("Database size after each day"), QStringLiteral("simulated day"), QStringLiteral("MiB"));
    size.addSeries(QStringLiteral("file"), fileBytes);
    if (!oracleBytes.isEmpty())
        size.addSeries(QStringLiteral("pages (server)"), oracleBytes);
    size.write(dir.filePath(QStringLiteral("database-size.svg")));
    charts << ReportChart{QStringLiteral("database-size.svg"), QStringLiteral("The database's size after each day")};

    SvgChart transactions(QStringLiteral("Transaction gap after each day"), QStringLiteral("simulated day"),
                          QStringLiteral("next - oldest active"));
    transactions.addSeries(QStringLiteral("gap"), gap);
    transactions.write(dir.filePath(QStringLiteral("transaction-gap.svg")));
    charts << ReportChart{QStringLiteral("transaction-gap.svg"),
                          QStringLiteral("The gap between the next transaction and the oldest active one, after each day")};
    return charts;
}

}  // namespace simulate

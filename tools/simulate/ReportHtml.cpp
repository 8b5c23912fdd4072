/*
 * Builds the text of index.html as one string. It holds a facts table, the operation tables by
 * kind for multi and solo days, the goal comparison, the conflicts, the charts and the check of
 * each day, followed by its violations. Each piece of text taken from the content goes through
 * toHtmlEscaped. The chart images are linked by bare file name, so the page only works next to the
 * SVG files Report::write puts in the same folder.
 */
#include "ReportHtml.h"

#include <QTextStream>

namespace simulate {

namespace {

// The same outcome columns, in the same order, as the text summary.
const QStringList kOutcomes{QStringLiteral("done"), QStringLiteral("waited"), QStringLiteral("retried"),
                            QStringLiteral("refused"), QStringLiteral("failed")};

// The same millisecond format as the text summary: one decimal below 100 and none from 100 up.
QString ms(double value)
{
    return QString::number(value, 'f', value < 100 ? 1 : 0);
}

QString cell(const QString& text)
{
    return QStringLiteral("<td>") + text.toHtmlEscaped() + QStringLiteral("</td>");
}

QString numberCell(const QString& text)
{
    // The class "n" right-aligns number cells through the page's style sheet.
    return QStringLiteral("<td class=\"n\">") + text.toHtmlEscaped() + QStringLiteral("</td>");
}

void writeFacts(QTextStream& out, const ReportContent& content)
{
    out << "<table>\n";
    const auto row = [&out](const QString& name, const QString& value) {
        out << "<tr><th>" << name.toHtmlEscaped() << "</th>" << cell(value) << "</tr>\n";
    };
    // The result reads "passed" only when the run was not stopped and no violation was recorded.
    // Otherwise it reads "FAILED", followed by the stop reason when there is one.
    row(QStringLiteral("Result"), content.stopped.isEmpty() && content.violations.isEmpty()
                                      ? QStringLiteral("passed")
                                      : QStringLiteral("FAILED") + (content.stopped.isEmpty() ? QString() : QStringLiteral(": ") + content.stopped));
    row(QStringLiteral("Seed"), QString::number(content.seed));
    row(QStringLiteral("Workstations"), QString::number(content.workstations));
    row(QStringLiteral("Days"), QStringLiteral("%1 with every workstation, %2 solo").arg(content.days).arg(content.soloDays));
    row(QStringLiteral("Dates"), content.firstDate.toString(Qt::ISODate) + QStringLiteral(" .. ") + content.lastDate.toString(Qt::ISODate));
    row(QStringLiteral("Database scale"), QString::number(content.scale));
    row(QStringLiteral("Operations per workstation and day"), QString::number(content.operationsPerDay));
    row(QStringLiteral("Operations recorded"), QString::number(content.operationsTotal));
    row(QStringLiteral("Database made and seeded"), QStringLiteral("%1 ms").arg(content.databaseCreateMs));
    row(QStringLiteral("Stand-in published and started"), QStringLiteral("%1 ms").arg(content.standInStartMs));
    const DayCost& cost = content.multiDayCost;
    row(QStringLiteral("Cost of a day (every workstation)"),
        QStringLiteral("processes %1 ms mean, %2 ms max (start, login, work, exit); starts spread %3 ms; whole day %4 ms mean")
            .arg(ms(cost.meanWorkstationsMs), ms(cost.maxWorkstationsMs), ms(cost.meanStartSpreadMs), ms(cost.meanWholeDayMs)));
    if (content.soloDayCost.days > 0)
        row(QStringLiteral("Cost of a solo day"), QStringLiteral("whole day %1 ms mean").arg(ms(content.soloDayCost.meanWholeDayMs)));
    if (content.yearEndChecked)
        row(QStringLiteral("Year end (backup and restore)"), QStringLiteral("%1 violations; live %2 bytes, restored %3 bytes")
                                                                 .arg(content.yearEndViolations)
                                                                 .arg(content.liveBytes)
                                                                 .arg(content.restoredBytes));
    out << "</table>\n";
}

void writeKinds(QTextStream& out, const QString& heading, const QList<KindFigures>& kinds)
{
    out << "<h2>" << heading.toHtmlEscaped() << "</h2>\n<table>\n<tr><th>kind</th><th>interactive</th><th>count</th>"
        << "<th>p50 ms</th><th>p95 ms</th><th>p99 ms</th>";
    for (const QString& outcome : kOutcomes)
        out << "<th>" << outcome << "</th>";
    out << "</tr>\n";
    for (const KindFigures& kind : kinds) {
        out << "<tr>" << cell(kind.kind) << cell(kind.interactive ? QStringLiteral("yes") : QString())
            << numberCell(QString::number(kind.count)) << numberCell(ms(kind.p50)) << numberCell(ms(kind.p95))
            << numberCell(ms(kind.p99));
        for (const QString& outcome : kOutcomes)
            out << numberCell(QString::number(kind.outcomes.value(outcome)));
        out << "</tr>\n";
    }
    // The colspan of 11 covers kind, interactive, count, the three percentiles and the five
    // outcome columns.
    if (kinds.isEmpty())
        out << "<tr><td colspan=\"11\">no operations</td></tr>\n";
    out << "</table>\n";
}

// Prints one row per goal. The solo p95 and the ratio show "-" when no solo day recorded the kind.
void writeGoals(QTextStream& out, const ReportContent& content)
{
    out << "<h2>p95 with " << content.workstations << " workstations against one workstation alone</h2>\n"
        << "<p>The solo figures come from the solo days of the same run: one workstation of each role at a time.</p>\n"
        << "<table>\n<tr><th>kind</th><th>count</th><th>p95 ms</th><th>solo count</th><th>solo p95 ms</th><th>ratio</th></tr>\n";
    for (const GoalFigures& goal : content.goals)
        out << "<tr>" << cell(goal.kind) << numberCell(QString::number(goal.multiCount)) << numberCell(ms(goal.multiP95))
            << numberCell(QString::number(goal.soloCount)) << numberCell(goal.soloCount > 0 ? ms(goal.soloP95) : QStringLiteral("-"))
            << numberCell(goal.ratio > 0 ? QString::number(goal.ratio, 'f', 2) : QStringLiteral("-")) << "</tr>\n";
    // The colspan of 6 matches the table's six columns.
    if (content.goals.isEmpty())
        out << "<tr><td colspan=\"6\">no interactive operations</td></tr>\n";
    out << "</table>\n";
}

void writeConflicts(QTextStream& out, const ReportContent& content)
{
    out << "<h2>Conflicts by kind and outcome</h2>\n<table>\n<tr><th>conflict</th>";
    for (const QString& outcome : kOutcomes)
        out << "<th>" << outcome << "</th>";
    out << "</tr>\n";
    for (auto conflict = content.conflicts.cbegin(); conflict != content.conflicts.cend(); ++conflict) {
        out << "<tr>" << cell(conflict.key());
        for (const QString& outcome : kOutcomes)
            out << numberCell(QString::number(conflict->value(outcome)));
        out << "</tr>\n";
    }
    // The colspan of 6 covers the conflict column and the five outcome columns.
    if (content.conflicts.isEmpty())
        out << "<tr><td colspan=\"6\">none met</td></tr>\n";
    out << "</table>\n";
}

void writeDays(QTextStream& out, const ReportContent& content)
{
    out << "<h2>Checks of every day</h2>\n<table>\n<tr><th>day</th><th>date</th><th>kind</th><th>operations</th>"
        << "<th>check</th><th>failed processes</th><th>processes ms</th><th>slowest process ms</th><th>starts spread ms</th><th>whole day ms</th>"
        << "<th>database MiB</th><th>transaction gap</th><th>Department</th></tr>\n";
    for (const ReportDay& day : content.dayList) {
        // A day passes only with no violations and no failed processes. A failing row gets class
        // "fail", which the style shades, and its check cell shows the sum: 2 violations and 1
        // failed process give "FAIL (3)".
        const bool passed = day.violations == 0 && day.failedProcesses == 0;
        out << "<tr" << (passed ? "" : " class=\"fail\"") << ">" << numberCell(QString::number(day.day))
            << cell(day.date.toString(Qt::ISODate)) << cell(day.solo ? QStringLiteral("solo") : QStringLiteral("all"))
            << numberCell(QString::number(day.records))
            << cell(passed ? QStringLiteral("pass") : QStringLiteral("FAIL (%1)").arg(day.violations + day.failedProcesses))
            << numberCell(QString::number(day.failedProcesses)) << numberCell(QString::number(day.workstationsMs))
            << cell(QStringLiteral("%1 %2").arg(day.slowestProcess).arg(day.slowestProcessMs))
            << numberCell(QString::number(day.startSpreadMs))
            << numberCell(QString::number(day.morningMs + day.workstationsMs + day.nightMs + day.eveningMs + day.oracleMs))
            << numberCell(QString::number(double(day.fileBytes) / 1048576.0, 'f', 1)) << numberCell(QString::number(day.figures.gap))
            << cell(day.events.join(QStringLiteral("; "))) << "</tr>\n";
    }
    out << "</table>\n";
    // The violations section is left out entirely when no day recorded one.
    if (content.violations.isEmpty())
        return;
    out << "<h2>Violations</h2>\n<ul>\n";
    for (auto it = content.violations.cbegin(); it != content.violations.cend(); ++it)
        for (const QString& violation : it.value())
            out << "<li>day " << it.key() << ": <pre>" << violation.toHtmlEscaped() << "</pre></li>\n";
    out << "</ul>\n";
}

}  // namespace

QString reportHtml(const ReportContent& content)
{
    QString html;
    QTextStream out(&html);
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>parvenox-simulate: seed " << content.seed
        << "</title>\n<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse;margin-bottom:1em}"
        << "th,td{border:1px solid #ccc;padding:2px 6px;text-align:left}td.n{text-align:right}tr.fail{background:#fdd}"
        << "pre{margin:0;white-space:pre-wrap}</style></head><body>\n";
    out << "<h1>Simulated year: seed " << content.seed << ", " << content.workstations << " workstations</h1>\n";
    writeFacts(out, content);
    writeKinds(out, QStringLiteral("Operations by kind (every workstation at work)"), content.kinds);
    writeGoals(out, content);
    // The solo table appears only when solo days produced any kind figures.
    if (!content.soloKinds.isEmpty())
        writeKinds(out, QStringLiteral("Operations by kind (solo days)"), content.soloKinds);
    writeConflicts(out, content);
    out << "<h2>Charts</h2>\n";
    // The src is the chart's bare file name, resolved against the folder index.html sits in.
    for (const ReportChart& chart : content.charts)
        out << "<figure><img src=\"" << chart.file.toHtmlEscaped() << "\" alt=\"" << chart.caption.toHtmlEscaped()
            << "\"><figcaption>" << chart.caption.toHtmlEscaped() << "</figcaption></figure>\n";
    writeDays(out, content);
    out << "</body></html>\n";
    // Flushing moves the stream's buffered text into `html` before it is returned.
    out.flush();
    return html;
}

}  // namespace simulate

/*
 * Collects a run's days and per-operation samples and writes them into a folder as summary.json,
 * summary.txt and index.html, alongside the SVG charts. addDay turns each OperationRecord into a
 * ReportSample tagged with its day, simulated week and solo flag. addViolations, setYearEnd and
 * setStopped add what the checks found. content() derives every figure from that state in one
 * pass. write() makes the folder, draws the charts, then writes the JSON, the text and the HTML
 * from that one content. Each write recomputes everything and truncates the files it writes, so
 * calling it again after more days replaces the earlier report.
 */
#include "Report.h"

#include "ReportCharts.h"
#include "ReportHtml.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <stdexcept>

namespace simulate {

namespace {

// The outcome columns of the text table, in the order they are printed. The JSON copies each
// kind's own outcome map instead, so an outcome name missing from this list still appears there
// but gets no text column.
const QStringList kOutcomes{QStringLiteral("done"), QStringLiteral("waited"), QStringLiteral("retried"),
                            QStringLiteral("refused"), QStringLiteral("failed")};

// Truncate makes a second write replace the earlier file. A failed open and a short write both
// throw with the path, so a report that could not be fully written is never passed over in
// silence.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
}

// Averages over the days whose solo flag equals `solo`. The maximum is kept as it goes; the means
// are sums divided by the count at the end. With no matching day every figure stays 0 and no
// division happens. For example, two multi days with workstationsMs 800 and 1200 give a mean of
// 1000 and a max of 1200.
DayCost dayCost(const QList<ReportDay>& days, bool solo)
{
    DayCost cost;
    for (const ReportDay& day : days) {
        if (day.solo != solo)
            continue;
        ++cost.days;
        cost.meanWorkstationsMs += double(day.workstationsMs);
        cost.maxWorkstationsMs = std::max(cost.maxWorkstationsMs, double(day.workstationsMs));
        cost.meanStartSpreadMs += double(day.startSpreadMs);
        // A whole day is the morning, workstations, night, evening and oracle parts added up, the
        // same sum the HTML day table shows for each day.
        cost.meanWholeDayMs += double(day.morningMs + day.workstationsMs + day.nightMs + day.eveningMs + day.oracleMs);
    }
    if (cost.days > 0) {
        cost.meanWorkstationsMs /= cost.days;
        cost.meanStartSpreadMs /= cost.days;
        cost.meanWholeDayMs /= cost.days;
    }
    return cost;
}

// Copies the kind's outcome map with its own keys, not the fixed kOutcomes columns the text and
// HTML tables use.
QJsonObject kindJson(const KindFigures& kind)
{
    QJsonObject outcomes;
    for (auto it = kind.outcomes.cbegin(); it != kind.outcomes.cend(); ++it)
        outcomes.insert(it.key(), it.value());
    return {{"kind", kind.kind}, {"interactive", kind.interactive}, {"count", kind.count}, {"p50Ms", kind.p50},
            {"p95Ms", kind.p95}, {"p99Ms", kind.p99}, {"outcomes", outcomes}};
}

QJsonObject costJson(const DayCost& cost)
{
    return {{"days", cost.days}, {"meanWorkstationsMs", cost.meanWorkstationsMs}, {"maxWorkstationsMs", cost.maxWorkstationsMs},
            {"meanStartSpreadMs", cost.meanStartSpreadMs}, {"meanWholeDayMs", cost.meanWholeDayMs}};
}

// A negative width right-justifies, for number columns; a positive one left-justifies. For
// example, padded("12", -5) gives "   12". Text longer than the width is not cut, so a kind name
// over 34 characters pushes the rest of its row to the right.
QString padded(const QString& text, int width)
{
    return width < 0 ? text.rightJustified(-width) : text.leftJustified(width);
}

// One decimal below 100 ms and none from 100 up, so 42.26 prints as "42.3" and 1234.6 as "1235".
// ReportHtml.cpp formats milliseconds the same way.
QString ms(double value)
{
    return QString::number(value, 'f', value < 100 ? 1 : 0);
}

}  // namespace

Report::Report(QString folder, Facts facts) : m_folder(std::move(folder)), m_facts(facts) {}

// The week is counted from the first day ever added; on the first call that is this day itself, so
// it gets week 0. A day 15 days after the first gets week 2 (15 / 7 in integer division). Days are
// therefore expected to arrive in date order.
void Report::addDay(const ReportDay& day, const QList<OperationRecord>& records)
{
    m_days << day;
    const QDate first = m_days.first().date;
    for (const OperationRecord& record : records) {
        ReportSample sample;
        sample.kind = record.kind;
        sample.workstation = record.workstation;
        sample.day = day.day;
        sample.week = int(first.daysTo(day.date) / 7);
        sample.solo = day.solo;
        sample.interactive = record.interactive;
        sample.latencyMs = record.latencyMs();
        // The outcome is stored as its name, so content() and the charts group samples by that
        // string.
        sample.outcome = outcomeName(record.outcome);
        sample.conflict = record.conflict;
        m_samples << sample;
    }
}

// Lines are appended under the day number, so two calls for the same day keep both lists. A
// positive invariant number becomes a prefix: invariant 3 with text "x" is stored as "[3] x".
void Report::addViolations(int day, const QList<Violation>& violations)
{
    for (const Violation& violation : violations)
        m_violations[day] << (violation.invariant > 0 ? QStringLiteral("[%1] ").arg(violation.invariant) : QString())
                + violation.text;
}

void Report::setYearEnd(qint64 liveBytes, qint64 restoredBytes, int violations)
{
    m_yearEndChecked = true;
    m_liveBytes = liveBytes;
    m_restoredBytes = restoredBytes;
    m_yearEndViolations = violations;
}

// Counts multi and solo days apart and splits the samples into the two kind tables by their solo
// flag. It then pairs each interactive multi-day kind with the solo kind of the same name to make
// the goals.
ReportContent Report::content() const
{
    ReportContent content;
    content.seed = m_facts.seed;
    content.workstations = m_facts.workstations;
    content.scale = m_facts.scale;
    content.operationsPerDay = m_facts.operationsPerDay;
    content.databaseCreateMs = m_facts.databaseCreateMs;
    content.standInStartMs = m_facts.standInStartMs;
    content.stopped = m_stopped;
    content.dayList = m_days;
    for (const ReportDay& day : m_days)
        ++(day.solo ? content.soloDays : content.days);
    if (!m_days.isEmpty()) {
        content.firstDate = m_days.first().date;
        content.lastDate = m_days.last().date;
    }
    content.operationsTotal = int(m_samples.size());
    content.kinds = kindFigures(m_samples, [](const ReportSample& sample) { return !sample.solo; });
    content.soloKinds = kindFigures(m_samples, [](const ReportSample& sample) { return sample.solo; });
    for (const KindFigures& multi : content.kinds) {
        if (!multi.interactive)
            continue;
        // The solo count, solo p95 and ratio start at 0 and stay 0 when no solo day recorded this
        // kind; the text and the HTML then print "-".
        GoalFigures goal{multi.kind, multi.count, 0, multi.p95, 0, 0};
        for (const KindFigures& solo : content.soloKinds)
            if (solo.kind == multi.kind) {
                goal.soloCount = solo.count;
                goal.soloP95 = solo.p95;
                // For example, a multi p95 of 300 ms against a solo p95 of 120 ms gives 2.5. A
                // solo p95 of 0 leaves the ratio at 0 and avoids a division by zero.
                goal.ratio = solo.p95 > 0 ? multi.p95 / solo.p95 : 0;
            }
        content.goals << goal;
    }
    // Only samples that carry a conflict name are counted. The map nests conflict, then outcome,
    // so two refused samples of one conflict give conflicts[c]["refused"] == 2.
    for (const ReportSample& sample : m_samples)
        if (!sample.conflict.isEmpty())
            ++content.conflicts[sample.conflict][sample.outcome];
    content.violations = m_violations;
    content.multiDayCost = dayCost(m_days, false);
    content.soloDayCost = dayCost(m_days, true);
    content.yearEndChecked = m_yearEndChecked;
    content.yearEndViolations = m_yearEndViolations;
    content.liveBytes = m_liveBytes;
    content.restoredBytes = m_restoredBytes;
    return content;
}

// The folder is made first so every file has somewhere to go. The charts must be drawn before
// reportHtml, because writeReportCharts is the only source of the chart list index.html links to.
void Report::write() const
{
    if (!QDir().mkpath(m_folder))
        throw std::runtime_error(("cannot make " + m_folder).toStdString());
    ReportContent report = content();
    report.charts = writeReportCharts(m_folder, m_days, m_samples);
    writeJson(report);
    writeText(report);
    writeFile(QDir(m_folder).filePath(QStringLiteral("index.html")), reportHtml(report).toUtf8());
}

// Builds one JSON document from the content and writes it to summary.json.
void Report::writeJson(const ReportContent& content) const
{
    QJsonArray kinds, soloKinds, goals, conflicts, days;
    for (const KindFigures& kind : content.kinds)
        kinds << kindJson(kind);
    for (const KindFigures& kind : content.soloKinds)
        soloKinds << kindJson(kind);
    for (const GoalFigures& goal : content.goals)
        goals << QJsonObject{{"kind", goal.kind}, {"multiCount", goal.multiCount}, {"soloCount", goal.soloCount},
                             {"multiP95Ms", goal.multiP95}, {"soloP95Ms", goal.soloP95}, {"ratio", goal.ratio}};
    // Flattens the nested conflict map into one object per conflict and outcome pair.
    for (auto conflict = content.conflicts.cbegin(); conflict != content.conflicts.cend(); ++conflict)
        for (auto outcome = conflict->cbegin(); outcome != conflict->cend(); ++outcome)
            conflicts << QJsonObject{{"conflict", conflict.key()}, {"outcome", outcome.key()}, {"count", outcome.value()}};
    for (const ReportDay& day : content.dayList)
        days << QJsonObject{{"day", day.day}, {"date", day.date.toString(Qt::ISODate)}, {"solo", day.solo},
                            {"records", day.records}, {"violations", day.violations},
                            {"failedProcesses", day.failedProcesses}, {"morningMs", day.morningMs},
                            {"workstationsMs", day.workstationsMs}, {"startSpreadMs", day.startSpreadMs},
                            {"slowestProcess", day.slowestProcess}, {"slowestProcessMs", day.slowestProcessMs},
                            {"nightMs", day.nightMs}, {"eveningMs", day.eveningMs}, {"oracleMs", day.oracleMs},
                            {"fileBytes", day.fileBytes}, {"databaseBytes", day.figures.databaseBytes},
                            {"oldestActive", day.figures.oldestActive}, {"nextTransaction", day.figures.nextTransaction},
                            {"gap", day.figures.gap}, {"events", QJsonArray::fromStringList(day.events)}};
    // JSON object keys must be strings, so the day numbers become text.
    QJsonObject violations;
    for (auto it = content.violations.cbegin(); it != content.violations.cend(); ++it)
        violations.insert(QString::number(it.key()), QJsonArray::fromStringList(it.value()));
    // The seed is written as a string because a quint64 can exceed what a JSON number (a double)
    // holds exactly. "passed" needs only an empty stop reason and no recorded violations; failed
    // processes and year-end violations do not enter it.
    const QJsonObject root{
        {"seed", QString::number(content.seed)}, {"workstations", content.workstations}, {"scale", content.scale},
        {"operationsPerWorkstationDay", content.operationsPerDay}, {"days", content.days}, {"soloDays", content.soloDays},
        {"firstDate", content.firstDate.toString(Qt::ISODate)}, {"lastDate", content.lastDate.toString(Qt::ISODate)},
        {"stopped", content.stopped}, {"passed", content.stopped.isEmpty() && content.violations.isEmpty()},
        {"databaseCreateMs", content.databaseCreateMs}, {"standInStartMs", content.standInStartMs},
        {"operationsTotal", content.operationsTotal}, {"kinds", kinds}, {"soloKinds", soloKinds}, {"goals", goals},
        {"conflicts", conflicts}, {"dayCost", costJson(content.multiDayCost)}, {"soloDayCost", costJson(content.soloDayCost)},
        {"yearEnd", QJsonObject{{"checked", content.yearEndChecked}, {"violations", content.yearEndViolations},
                                {"liveBytes", content.liveBytes}, {"restoredBytes", content.restoredBytes}}},
        {"violations", violations}, {"dayList", days}};
    writeFile(QDir(m_folder).filePath(QStringLiteral("summary.json")), QJsonDocument(root).toJson());
}

// Builds the whole text in a QString through a QTextStream and then writes it in one go.
void Report::writeText(const ReportContent& content) const
{
    QString text;
    QTextStream out(&text);
    out << "parvenox-simulate: seed " << content.seed << ", " << content.workstations << " workstations, " << content.days
        << " days + " << content.soloDays << " solo days (" << content.firstDate.toString(Qt::ISODate) << " .. "
        << content.lastDate.toString(Qt::ISODate) << "), scale " << content.scale << ", " << content.operationsPerDay
        << " operations per workstation and day\n";
    // Here a day fails when it had any violation or any failed process, the same test the HTML day
    // table uses.
    int failedDays = 0;
    for (const ReportDay& day : content.dayList)
        failedDays += day.violations > 0 || day.failedProcesses > 0 ? 1 : 0;
    out << "result: " << (content.stopped.isEmpty() ? QStringLiteral("ran to its end") : QStringLiteral("STOPPED: ") + content.stopped)
        << "; days checked " << content.dayList.size() << ", passed " << content.dayList.size() - failedDays << ", failed "
        << failedDays << "\n";
    out << "operations: " << content.operationsTotal << "\n\n";
    // The header widths must match the row widths below: 34 for the kind, 4 for the interactive
    // marker, 7 for the count, 9 for each percentile and 8 for each outcome.
    out << padded(QStringLiteral("kind"), 34) << padded(QStringLiteral("int"), 4) << padded(QStringLiteral("count"), -7)
        << padded(QStringLiteral("p50 ms"), -9) << padded(QStringLiteral("p95 ms"), -9) << padded(QStringLiteral("p99 ms"), -9);
    for (const QString& outcome : kOutcomes)
        out << padded(outcome, -8);
    out << "\n";
    for (const KindFigures& kind : content.kinds) {
        out << padded(kind.kind, 34) << padded(kind.interactive ? QStringLiteral("*") : QString(), 4)
            << padded(QString::number(kind.count), -7) << padded(ms(kind.p50), -9) << padded(ms(kind.p95), -9)
            << padded(ms(kind.p99), -9);
        for (const QString& outcome : kOutcomes)
            out << padded(QString::number(kind.outcomes.value(outcome)), -8);
        out << "\n";
    }
    // The comparison table is printed only when some interactive kind ran on a day with every
    // workstation.
    if (!content.goals.isEmpty()) {
        out << "\np95 with " << content.workstations << " workstations against one alone (solo days of the same run):\n";
        out << padded(QStringLiteral("kind"), 34) << padded(QStringLiteral("multi p95"), -11) << padded(QStringLiteral("solo p95"), -11)
            << padded(QStringLiteral("ratio"), -8) << "\n";
        for (const GoalFigures& goal : content.goals)
            out << padded(goal.kind, 34) << padded(ms(goal.multiP95), -11)
                << padded(goal.soloCount > 0 ? ms(goal.soloP95) : QStringLiteral("-"), -11)
                << padded(goal.ratio > 0 ? QString::number(goal.ratio, 'f', 2) : QStringLiteral("-"), -8) << "\n";
    }
    out << "\nconflicts:";
    if (content.conflicts.isEmpty())
        out << " none";
    out << "\n";
    for (auto conflict = content.conflicts.cbegin(); conflict != content.conflicts.cend(); ++conflict)
        for (auto outcome = conflict->cbegin(); outcome != conflict->cend(); ++outcome)
            out << "  " << padded(conflict.key(), 24) << padded(outcome.key(), 10) << outcome.value() << "\n";
    const DayCost& cost = content.multiDayCost;
    out << "\ncost of a day with every workstation: processes " << ms(cost.meanWorkstationsMs) << " ms mean, "
        << ms(cost.maxWorkstationsMs) << " ms max; starts spread " << ms(cost.meanStartSpreadMs) << " ms; whole day "
        << ms(cost.meanWholeDayMs) << " ms mean (" << cost.days << " days)\n";
    // The solo cost line appears only when solo days ran.
    if (content.soloDayCost.days > 0)
        out << "cost of a solo day: whole day " << ms(content.soloDayCost.meanWholeDayMs) << " ms mean (" << content.soloDayCost.days
            << " days)\n";
    out << "database made and seeded in " << content.databaseCreateMs << " ms; stand-in started in " << content.standInStartMs
        << " ms\n";
    if (content.yearEndChecked)
        out << "year end: " << content.yearEndViolations << " violations; live " << content.liveBytes << " bytes, restored "
            << content.restoredBytes << " bytes\n";
    // The violations come last, in ascending day order because QMap keeps its keys sorted.
    for (auto it = content.violations.cbegin(); it != content.violations.cend(); ++it)
        for (const QString& violation : it.value())
            out << "violation on day " << it.key() << ": " << violation << "\n";
    // QTextStream buffers its output, so it must be flushed before `text` holds everything.
    out.flush();
    writeFile(QDir(m_folder).filePath(QStringLiteral("summary.txt")), text.toUtf8());
}

}  // namespace simulate

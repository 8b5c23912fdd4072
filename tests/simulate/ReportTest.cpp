/*
 * Checks the simulation report in two ways. First, the nearest-rank percentile helper is tried on
 * unsorted and degenerate inputs. Second, a Report is fed one solo day and one multi-workstation
 * day, and the summary.json, text, HTML and SVG files it writes are read back. The local record()
 * helper builds interactive records whose latency is endMs - startMs, and readJson() parses a
 * written file into an object. The test calls addDay and addViolations before write(), which must
 * produce every file checked here.
 */
#include "Report.h"
#include "ReportStatistics.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using simulate::OperationRecord;
using simulate::Outcome;

TEST(ReportStatisticsTest, PercentilesAreNearestRank)
{
    // The list is filled in descending order, so percentile has to sort it itself. For the values
    // 1..100 the nearest rank of p is ceil(p/100*100) = p, so p50 is 50; an unsorted read would
    // give 51.
    QList<double> hundred;
    for (int i = 100; i >= 1; --i)
        hundred << i;
    EXPECT_EQ(simulate::percentile(hundred, 50), 50);
    EXPECT_EQ(simulate::percentile(hundred, 95), 95);
    EXPECT_EQ(simulate::percentile(hundred, 99), 99);
    // A single value is every percentile of itself, and an empty list yields 0 rather than
    // failing.
    EXPECT_EQ(simulate::percentile({7}, 99), 7);
    EXPECT_EQ(simulate::percentile({}, 95), 0);
}

// The start is fixed at 1000 ms, so latencyMs alone sets the duration the report measures.
OperationRecord record(const QString& kind, qint64 latencyMs, Outcome outcome = Outcome::Done, const QString& conflict = {})
{
    OperationRecord record;
    record.workstation = QStringLiteral("ws1");
    record.kind = kind;
    record.interactive = true;
    record.startMs = 1000;
    record.endMs = 1000 + latencyMs;
    record.outcome = outcome;
    record.conflict = conflict;
    return record;
}

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    // If the file is missing, the test fails but still gets an empty object, so the later lookups
    // fail with their own messages.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The goal figure compares the days when every workstation worked with the solo days of the
// same run; conflicts are counted by kind and outcome; every file is written, the charts as SVG.
TEST(ReportTest, SoloAndMultiDaysAreComparedAndEveryFileIsWritten)
{
    QTemporaryDir dir;
    simulate::Report report(dir.path(), {42, 3, 1, 12, 0, 0});
    simulate::ReportDay solo;
    solo.day = 0;
    solo.date = QDate(2027, 1, 11);
    solo.solo = true;
    report.addDay(solo, {record(QStringLiteral("request.saveLine"), 10), record(QStringLiteral("request.saveLine"), 20)});
    simulate::ReportDay multi;
    multi.day = 1;
    multi.date = QDate(2027, 1, 12);
    report.addDay(multi, {record(QStringLiteral("request.saveLine"), 30),
                          record(QStringLiteral("request.saveLine"), 50, Outcome::Refused, QStringLiteral("lock")),
                          record(QStringLiteral("request.saveLine"), 40, Outcome::Retried, QStringLiteral("keyClash"))});
    report.addViolations(1, {simulate::Violation{3, QStringLiteral("an acknowledged line is gone"), {}}});
    report.write();

    const QJsonObject summary = readJson(QDir(dir.path()).filePath(QStringLiteral("summary.json")));
    // days counts only the non-solo day and soloDays the solo one.
    EXPECT_EQ(summary.value("days").toInt(), 1);
    EXPECT_EQ(summary.value("soloDays").toInt(), 1);
    // One violation is enough to mark the run as not passed.
    EXPECT_FALSE(summary.value("passed").toBool());
    const QJsonObject goal = summary.value("goals").toArray().at(0).toObject();
    // The multi-day p95 of 30, 40, 50 is rank ceil(2.85)=3, which is 50. The solo p95 of 10, 20 is
    // rank ceil(1.9)=2, which is 20. The ratio is 50/20 = 2.5.
    EXPECT_EQ(goal.value("multiP95Ms").toDouble(), 50);
    EXPECT_EQ(goal.value("soloP95Ms").toDouble(), 20);
    EXPECT_DOUBLE_EQ(goal.value("ratio").toDouble(), 2.5);
    const QJsonObject kind = summary.value("kinds").toArray().at(0).toObject();
    // The count is 3, not 5, so the solo day's two records are not counted per kind.
    EXPECT_EQ(kind.value("count").toInt(), 3);
    EXPECT_EQ(kind.value("outcomes").toObject().value("refused").toInt(), 1);
    // Two records name a conflict (lock and keyClash), giving two conflict entries.
    EXPECT_EQ(summary.value("conflicts").toArray().size(), 2);

    // The latency chart's file name replaces the dot in the kind with an underscore.
    for (const char* file : {"index.html", "summary.txt", "latency-request_saveLine.svg", "database-size.svg", "transaction-gap.svg"}) {
        QFile written(QDir(dir.path()).filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << file;
        const QByteArray bytes = written.readAll();
        if (QByteArray(file).endsWith(".svg")) {
            // Each SVG is read to its end, so a malformed chart shows up as an XML error.
            QXmlStreamReader xml(bytes);
            while (!xml.atEnd())
                xml.readNext();
            EXPECT_FALSE(xml.hasError()) << file << ": " << xml.errorString().toStdString();
        }
        EXPECT_FALSE(bytes.isEmpty()) << file;
    }
}

}  // namespace

#pragma once

#include "Oracle.h"
#include "OperationRecord.h"
#include "ReportContent.h"
#include "ReportDay.h"

#include <QList>
#include <QString>

namespace simulate {

// The run's report in `folder`: index.html for reading, summary.json for programs, summary.txt
// for pasting, and the SVG charts. It may be written at any moment (after a violation the run
// so far is reported) and written again later.
class Report {
public:
    struct Facts {
        quint64 seed = 0;
        int workstations = 0;
        int scale = 0;
        int operationsPerDay = 0;
        qint64 databaseCreateMs = 0;
        qint64 standInStartMs = 0;
    };

    Report(QString folder, Facts facts);

    // The set-up's figures become known after the report is begun.
    void setFacts(const Facts& facts) { m_facts = facts; }
    void addDay(const ReportDay& day, const QList<OperationRecord>& records);
    void addViolations(int day, const QList<Violation>& violations);
    void setYearEnd(qint64 liveBytes, qint64 restoredBytes, int violations);
    void setStopped(const QString& why) { m_stopped = why; }

    // Throws std::runtime_error when a file cannot be written.
    void write() const;

private:
    ReportContent content() const;
    void writeJson(const ReportContent& content) const;
    void writeText(const ReportContent& content) const;

    QString m_folder;
    Facts m_facts;
    QList<ReportDay> m_days;
    QList<ReportSample> m_samples;
    QMap<int, QStringList> m_violations;
    QString m_stopped;
    bool m_yearEndChecked = false;
    int m_yearEndViolations = 0;
    qint64 m_liveBytes = 0;
    qint64 m_restoredBytes = 0;
};

}  // namespace simulate

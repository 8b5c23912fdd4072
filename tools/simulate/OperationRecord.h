#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace simulate {

// One row a successful operation changed, as the operation saw it when it committed: the
// table, the key columns and the values of the columns the user set. `deleted` for a row the
// operation deleted. Values are JSON values: texts, numbers, dates as "yyyy-MM-dd", null.
struct Effect {
    QString table;
    QVariantMap key;
    QVariantMap fields;
    bool deleted = false;
};

// How an operation ended, as its user met it.
enum class Outcome {
    Done,        // it did what was asked, nothing stood in the way
    Waited,      // it met a conflict and waited it out
    Retried,     // it met a conflict and retried without the user seeing it
    Refused,     // it was refused with a Russian message saying what is busy and by whom
    Failed,      // anything else: an error the workstation did not expect (a defect)
};

QString outcomeName(Outcome outcome);
Outcome outcomeFromName(const QString& name);

// One operation of one workstation, written as one JSON line of the workstation's day file.
struct OperationRecord {
    QString workstation;   // "ws3"
    QString role;          // "doctor", "head", "registrar", "admin", "sibling", "night"
    int day = 0;           // index of the simulated working day, from 0
    int seq = 0;           // order within the workstation's day
    QString kind;          // operation kind, e.g. "request.saveLine"
    bool interactive = false;  // one of the operations whose latency the goals bound
    qint64 startMs = 0;    // wall clock, ms since the epoch, when the operation began
    qint64 endMs = 0;      // when it returned (after its commit)
    Outcome outcome = Outcome::Done;
    QString conflict;      // kind of conflict met, empty when none ("lock", "keyClash", ...)
    QStringList messages;  // every text shown to the user during the operation, in order
    QString error;         // what failed, for Outcome::Failed
    QList<Effect> effects; // what it changed (acknowledged edits)
    // Tables whose rows this operation may replace wholesale (loads): earlier acknowledged
    // edits of these tables may have been overwritten by it.
    QStringList replaces;
    QJsonObject details;   // anything else the oracle or the report reads (ids, counts)

    double latencyMs() const { return double(endMs - startMs); }
};

QJsonObject toJson(const OperationRecord& record);
OperationRecord recordFromJson(const QJsonObject& object);

// A day file: one JSON object per line. Reading skips a torn last line (a killed process).
void appendRecord(const QString& path, const OperationRecord& record);
QList<OperationRecord> readRecords(const QString& path);

}  // namespace simulate

/*
 * Converts OperationRecord and its Effects to and from JSON objects, and keeps them in a day file
 * of one compact JSON line per record. appendRecord opens the file, appends one line and closes it
 * on each call. readRecords reads the file line by line back through recordFromJson. Outcomes
 * travel as lowercase names from one table that both directions use. Optional members (deleted,
 * conflict, error, replaces, details) are written only when set, and reading turns an absent key
 * into empty or false, so both forms give the same record.
 */
#include "OperationRecord.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <stdexcept>

namespace simulate {

namespace {

struct OutcomeName {
    Outcome outcome;
    const char* name;
};

// outcomeName and outcomeFromName both walk this one table, so a name added here serves both
// directions.
constexpr OutcomeName kOutcomeNames[] = {
    {Outcome::Done, "done"},       {Outcome::Waited, "waited"}, {Outcome::Retried, "retried"},
    {Outcome::Refused, "refused"}, {Outcome::Failed, "failed"},
};

// The key and field maps go through QJsonObject::fromVariantMap, so their values must be types a
// QJsonValue can hold.
QJsonObject effectToJson(const Effect& effect)
{
    QJsonObject object{{"table", effect.table},
                       {"key", QJsonObject::fromVariantMap(effect.key)},
                       {"fields", QJsonObject::fromVariantMap(effect.fields)}};
    if (effect.deleted)
        object.insert("deleted", true);
    return object;
}

// Missing members read as an empty string, an empty map or false.
Effect effectFromJson(const QJsonObject& object)
{
    Effect effect;
    effect.table = object.value("table").toString();
    effect.key = object.value("key").toObject().toVariantMap();
    effect.fields = object.value("fields").toObject().toVariantMap();
    effect.deleted = object.value("deleted").toBool();
    return effect;
}

}  // namespace

// An outcome that is not in the table is written as "failed".
QString outcomeName(Outcome outcome)
{
    for (const OutcomeName& entry : kOutcomeNames)
        if (entry.outcome == outcome)
            return QString::fromLatin1(entry.name);
    return QStringLiteral("failed");
}

// An unknown or absent name reads as Failed, so a damaged outcome counts as a defect.
Outcome outcomeFromName(const QString& name)
{
    for (const OutcomeName& entry : kOutcomeNames)
        if (name == QLatin1String(entry.name))
            return entry.outcome;
    return Outcome::Failed;
}

QJsonObject toJson(const OperationRecord& record)
{
    QJsonArray effects;
    for (const Effect& effect : record.effects)
        effects.append(effectToJson(effect));
    // The JSON keys are short ("ws", "start", "end") and differ from the member names, so
    // recordFromJson must use the same ones.
    QJsonObject object{{"ws", record.workstation},
                       {"role", record.role},
                       {"day", record.day},
                       {"seq", record.seq},
                       {"kind", record.kind},
                       {"interactive", record.interactive},
                       {"start", record.startMs},
                       {"end", record.endMs},
                       {"outcome", outcomeName(record.outcome)},
                       {"messages", QJsonArray::fromStringList(record.messages)},
                       {"effects", effects}};
    if (!record.conflict.isEmpty())
        object.insert("conflict", record.conflict);
    if (!record.error.isEmpty())
        object.insert("error", record.error);
    if (!record.replaces.isEmpty())
        object.insert("replaces", QJsonArray::fromStringList(record.replaces));
    if (!record.details.isEmpty())
        object.insert("details", record.details);
    return object;
}

OperationRecord recordFromJson(const QJsonObject& object)
{
    OperationRecord record;
    record.workstation = object.value("ws").toString();
    record.role = object.value("role").toString();
    record.day = object.value("day").toInt();
    record.seq = object.value("seq").toInt();
    record.kind = object.value("kind").toString();
    record.interactive = object.value("interactive").toBool();
    // JSON numbers are doubles. Epoch milliseconds stay far below 2^53, so the round trip through
    // double keeps them exact.
    record.startMs = qint64(object.value("start").toDouble());
    record.endMs = qint64(object.value("end").toDouble());
    record.outcome = outcomeFromName(object.value("outcome").toString());
    record.conflict = object.value("conflict").toString();
    for (const QJsonValue& message : object.value("messages").toArray())
        record.messages << message.toString();
    record.error = object.value("error").toString();
    for (const QJsonValue& effect : object.value("effects").toArray())
        record.effects << effectFromJson(effect.toObject());
    for (const QJsonValue& table : object.value("replaces").toArray())
        record.replaces << table.toString();
    record.details = object.value("details").toObject();
    return record;
}

// The file is opened anew for each record, and the QFile closes it when the call returns.
void appendRecord(const QString& path, const OperationRecord& record)
{
    QFile file(path);
    // Append mode creates the file on the first record of a day.
    if (!file.open(QIODevice::Append | QIODevice::WriteOnly))
        throw std::runtime_error(("cannot write " + path + ": " + file.errorString()).toStdString());
    QByteArray line = QJsonDocument(toJson(record)).toJson(QJsonDocument::Compact);
    // Compact JSON escapes line breaks inside strings, so the newline appended here is the only
    // one and each record is exactly one line.
    line.append('\n');
    // One write per record: a line is either whole or torn at the end of a killed run.
    if (file.write(line) != line.size())
        throw std::runtime_error(("cannot write " + path + ": " + file.errorString()).toStdString());
}

// A missing or unreadable file yields an empty list, not an error.
QList<OperationRecord> readRecords(const QString& path)
{
    QList<OperationRecord> records;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return records;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        // A torn last line, a blank line or a value that is not an object is skipped, and the
        // lines after it are still read.
        if (error.error != QJsonParseError::NoError || !document.isObject())
            continue;
        records << recordFromJson(document.object());
    }
    return records;
}

}  // namespace simulate

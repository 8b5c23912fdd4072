// The administrator's register work: the summary register's reports, "Контроль", the load from
// the monitoring program's prescriptions, and the register upload (by hand, and as the night's job).
#include "RegisterSteps.h"
#include "Roles.h"
#include "Workstation.h"

#include "core/AppError.h"
#include "core/AppErrorHandler.h"
#include "core/DataModule.h"
#include "core/Prompts.h"
#include "core/RunState.h"
#include "db/Dataset.h"
#include "exchange/HttpTransport.h"
#include "exchange/RegisterUpload.h"
#include "register/MonitoringLoad.h"
#include "register/RegisterDataCheck.h"
#include "register/SummaryReport.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace simulate {

namespace {

// The beginning of the sentence a workstation reads when another one uploads the register.
const QString kUploadBusy = QStringLiteral("Регистр сейчас выгружает в Департамент");

// Keys are sent as integers; a value that does not convert becomes 0.
QJsonArray keysOf(const QVector<QVariant>& keys)
{
    QJsonArray array;
    for (const QVariant& key : keys)
        array.append(key.toLongLong());
    return array;
}

// What a run sent, part by part, and per table the keys marked with the Department's answer.
QJsonObject uploadDetails(const exchange::RegisterUploadCounts& counts, const exchange::RegisterUploadReport& report)
{
    // What prepare counted as waiting, per table, beside whether the run was cancelled.
    QJsonObject details{{QStringLiteral("waiting"),
                         QJsonObject{{QStringLiteral("persons"), counts.persons},
                                     {QStringLiteral("categories"), counts.categories},
                                     {QStringLiteral("presences"), counts.presences},
                                     {QStringLiteral("schemes"), counts.schemes},
                                     {QStringLiteral("files"), counts.files}}},
                        {QStringLiteral("cancelled"), report.cancelled}};
    QJsonArray parts;
    QJsonObject accepted;
    QJsonObject refused;
    // sentRecords adds up the records of every part, accepted or refused.
    int sent = 0;
    for (const exchange::RegisterUploadPart& part : report.parts) {
        parts.append(QJsonObject{{QStringLiteral("number"), part.number},
                                 {QStringLiteral("table"), part.table},
                                 {QStringLiteral("records"), part.records},
                                 {QStringLiteral("accepted"), part.accepted},
                                 {QStringLiteral("changedMeanwhile"), part.changedMeanwhile},
                                 {QStringLiteral("sentKeys"), keysOf(part.sentKeys)},
                                 {QStringLiteral("markedKeys"), keysOf(part.markedKeys)}});
        sent += part.records;
        // Marked keys go into the accepted or refused object by table. Several parts of one table
        // append to one array, so all marked keys of a table appear together.
        QJsonObject& marks = part.accepted ? accepted : refused;
        QJsonArray keys = marks.value(part.table).toArray();
        for (const QJsonValue& key : keysOf(part.markedKeys))
            keys.append(key);
        marks.insert(part.table, keys);
    }
    details.insert(QStringLiteral("parts"), parts);
    details.insert(QStringLiteral("sentRecords"), sent);
    details.insert(QStringLiteral("markedAccepted"), accepted);
    details.insert(QStringLiteral("markedRefused"), refused);
    return details;
}

}  // namespace

// The whole upload is one recorded operation: prepare counts what waits, run sends it part by
// part, and the counts and report become the record's details. A new HttpTransport is made for
// each call.
void uploadRegister(Workstation& workstation, const QString& kind)
{
    workstation.run(kind, false, [&](OperationRecord& record) {
        core::DataModule& module = workstation.module();
        exchange::HttpTransport transport;
        exchange::RegisterUpload upload({module.database(), module.state(), module.settings(), module.prompts()}, transport);
        exchange::RegisterUploadCounts counts;
        exchange::RegisterUploadReport report;
        try {
            counts = upload.prepare();
            // With nothing waiting, the user reads the usual notice and the record shows 0 sent
            // records; run is never called.
            if (counts.isEmpty()) {
                module.prompts().info(exchange::kNothingToUpload, QStringLiteral("Информация"));
                record.details.insert(QStringLiteral("sentRecords"), 0);
                return;
            }
            report = upload.run(exchange::defaultUploadOptions(counts));
        } catch (const core::AppError& error) {
            // Only these two messages end the operation as a refusal; any other AppError is
            // rethrown out of the lambda to workstation.run.
            const bool busy = error.message().startsWith(kUploadBusy);
            // The Department's service failing mid-way is the Department's day, not a fault of
            // ours: the user reads where the upload stopped, and the rest waits for the next one.
            const bool serviceStopped = error.message().contains(QStringLiteral("Выгрузка остановлена на части"));
            if (!busy && !serviceStopped)
                throw;
            // Another workstation uploads: the user is told who, and tries later.
            module.errorHandler().handle(error);
            // The record keeps no details of the stopped run, only the refusal and which of the
            // two conflicts it was.
            record.outcome = Outcome::Refused;
            record.conflict = busy ? QStringLiteral("uploadBusy") : QStringLiteral("serviceFault");
            return;
        }
        module.prompts().info(report.text());
        // The details are replaced here, not merged.
        record.details = uploadDetails(counts, report);
    });
}

void nightWork(Workstation& workstation)
{
    // The night's job is the same upload, told apart only by its operation kind.
    uploadRegister(workstation, QStringLiteral("night.registerUpload"));
}

void summaryReport(Workstation& workstation)
{
    workstation.run(QStringLiteral("register.summaryReport"), false, [&](OperationRecord& record) {
        core::DataModule& module = workstation.module();
        beneficiaries::SummaryReportInput input;
        // The report kind comes from one of eight numbers, and the source is 1 or 2.
        beneficiaries::summaryKindFromNumber(workstation.pick(8), input.kind);
        input.ltype = 1 + workstation.pick(2);
        // The report is taken at noon of the simulated day.
        input.reportTime = QDateTime(workstation.today(), QTime(12, 0));
        input.institutionId = module.state().institutionId;
        input.withoutExcluded = workstation.chance(0.7);
        input.actualSchemesOnly = workstation.chance(0.3);
        const QVector<beneficiaries::DiseaseGroup> groups = beneficiaries::diseaseGroups(module.database());
        // Every code warning is shown before the report opens.
        for (const QString& warning : beneficiaries::summaryCodeWarnings(module.database(), input, groups))
            module.prompts().warning(warning, QStringLiteral("Предупреждение"));
        const db::Dataset rows = beneficiaries::openSummaryReport(module.database(), input);
        if (rows.isEmpty())
            module.prompts().info(beneficiaries::summaryEmptyMessage(input));
        // The details hold the chosen kind's number, the source and how many rows the report gave.
        record.details.insert(QStringLiteral("report"), static_cast<int>(input.kind));
        record.details.insert(QStringLiteral("ltype"), input.ltype);
        record.details.insert(QStringLiteral("rows"), rows.rowCount());
    });
}

void registerControl(Workstation& workstation)
{
    workstation.run(QStringLiteral("register.control"), false, [&](OperationRecord& record) {
        core::DataModule& module = workstation.module();
        // Answering no ends the operation with no details; neither branch records effects.
        if (!module.prompts().askYesNo(QStringLiteral("Выполнить проверку данных регистра?"), core::PromptButton::Yes))
            return;
        const db::Dataset rows = beneficiaries::RegisterDataCheck::run(module.database(), module.state().institutionId);
        record.details.insert(QStringLiteral("rows"), rows.rowCount());
    });
}

void monitoringLoad(Workstation& workstation)
{
    workstation.run(QStringLiteral("register.monitoringLoad"), false, [&](OperationRecord& record) {
        core::DataModule& module = workstation.module();
        beneficiaries::MonitoringLoad load(module.database(), module.state());
        beneficiaries::MonitoringLoadFilter filter;
        filter.to = workstation.today();
        // The load covers from 30 to 89 days back to today.
        filter.from = filter.to.addDays(-(30 + workstation.pick(60)));
        filter.source = workstation.pick(3);
        QStringList log;
        beneficiaries::MonitoringLoadProgress progress;
        // Every line the load logs is collected; only the first 200 go into the details.
        progress.logged = [&log](const QString& line) { log << line; };
        // The load may add to persons others edit and rewrites the sex and source of those it
        // finds: earlier edits of these tables may be overwritten by it.
        record.replaces = {QStringLiteral("WREG_PEOPLE")};
        int added = 0;
        try {
            added = load.run(filter, progress);
            // Rows are saved only when the load added some; a load that adds nothing is discarded.
            if (added > 0)
                load.save();
            else
                load.discard();
        } catch (...) {
            // On any exception the load is discarded first, then the exception goes on unchanged.
            load.discard();
            throw;
        }
        module.prompts().info(added > 0 ? QStringLiteral("Загрузка окончена.")
                                        : QStringLiteral("Загрузка данных завершена. Нет записей для сохранения."));
        record.details.insert(QStringLiteral("from"), filter.from.toString(Qt::ISODate));
        record.details.insert(QStringLiteral("to"), filter.to.toString(Qt::ISODate));
        record.details.insert(QStringLiteral("source"), filter.source);
        record.details.insert(QStringLiteral("added"), added);
        record.details.insert(QStringLiteral("log"), QJsonArray::fromStringList(log.mid(0, 200)));
    });
}

}  // namespace simulate

// The request side of a workstation's day: what the requests main window's user does, through
// the classes the window calls, in the order it calls them.
#include "RequestDesk.h"
#include "RequestEffects.h"
#include "Roles.h"
#include "Workstation.h"

#include "core/AppError.h"
#include "core/AppErrorHandler.h"
#include "core/DataModule.h"
#include "core/FinanceSources.h"
#include "core/MainWindowChoice.h"
#include "db/DbError.h"
#include "exchange/AcceptedRequestLoad.h"
#include "exchange/ApprovedCopies.h"
#include "exchange/SummaryUpload.h"
#include "requests/ActualPeriods.h"
#include "requests/EditGuard.h"
#include "requests/LineEditing.h"
#include "requests/RegisterFill.h"
#include "requests/RequestActions.h"
#include "requests/RequestCommands.h"
#include "requests/SummaryRequest.h"

#include <QJsonArray>
#include <QMap>

namespace simulate {
namespace {

const QString kStartupUpdateDone = QStringLiteral("Обновление справочников программы через интранет закончено.");
// A refusal the program explains to the user (a rule of the requests, a key another workstation
// took a moment before) ends the operation as Refused; the program's handler shows its text as
// it would from the window. Anything else goes on to Workstation::run: a failure.
void runRefusable(Workstation& workstation, RequestDesk& desk, OperationRecord& record,
                  const std::function<void()>& work)
{
    desk.takeSteps();  // the steps of this operation's update alone
    try {
        work();
    } catch (const db::DbError& error) {
        if (!error.hasCode(db::DbError::kUniqueKey))
            throw;
        workstation.module().errorHandler().handle(error);
        record.effects.clear();
        record.outcome = Outcome::Refused;
        record.conflict = QStringLiteral("keyClash");
    } catch (const core::AppError& error) {
        workstation.module().errorHandler().handle(error);
        record.effects.clear();
        // The update before it may have waited for another workstation: that stays in the details,
        // but how the operation ended for the user is the refusal.
        noteUpdate(record, desk);
        if (record.conflict == QLatin1String("referenceUpdateBusy"))
            record.details.insert(QStringLiteral("updateWaited"), true);
        record.outcome = Outcome::Refused;
        record.conflict = QStringLiteral("rule");
    }
}

requests::ActionInputs actionInputs(RequestDesk& desk)
{
    const core::RunState& state = desk.module().state();
    requests::ActionInputs inputs;
    inputs.empty = desk.list().isEmpty();
    inputs.readOnly = state.readOnlyDatabase;
    inputs.institutionKnown = !state.institutionId.isEmpty();
    inputs.role = state.role;
    inputs.registerAccess = state.hasRegisterAccess();
    return inputs;
}

// The sources whose period and version the Department has opened.
QStringList openSources(RequestDesk& desk)
{
    QStringList sources;
    for (const core::FinanceSource& source : core::realFinanceSources()) {
        const requests::ActualPeriods periods = requests::ActualPeriods::forSource(desk.module().settings(), source.code);
        if (!periods.periods().isEmpty() && !periods.versions().isEmpty())
            sources << source.code;
    }
    return sources;
}

// The requests of the list the user may change the lines of: of an actual period and version,
// neither approved nor accepted by the Department.
bool isEditable(RequestDesk& desk, const requests::RequestRow& row)
{
    return !row.isApproved() && !row.isAccepted() && desk.isActual(row);
}

QList<requests::RequestRow> editableRequests(RequestDesk& desk, bool summaries)
{
    QList<requests::RequestRow> result;
    for (const requests::RequestRow& row : desk.list()) {
        if (row.isSummary() == summaries && isEditable(desk, row))
            result << row;
    }
    return result;
}

// "Новая заявка" of a source with open periods, as the window runs it: the update first, the
// source and the new-request dialog, the insert; the list moves to the new request.
std::optional<requests::RequestRow> createRequest(Workstation& workstation, RequestDesk& desk, const QString& source)
{
    if (!requests::actionStates(actionInputs(desk)).newRequest.enabled)
        return std::nullopt;
    std::optional<requests::RequestRow> created;
    workstation.run(QStringLiteral("request.create"), false, [&](OperationRecord& record) {
        runRefusable(workstation, desk, record, [&] {
            desk.dialogs().setSource(source);
            requests::RequestCommands commands(desk.context(), desk.dialogs(), desk.referenceUpdate(), true);
            std::optional<qint64> id;
            try {
                id = commands.create();
            } catch (const requests::RequestExistsError& exists) {
                // The window shows the request that is in the way, then the message; the user
                // works on it when its lines may still be changed.
                desk.noteExisting(source);
                desk.reopenList();
                created = desk.listed(exists.existingId());
                if (created && !isEditable(desk, *created))
                    created.reset();
                throw;
            }
            noteUpdate(record, desk);
            if (!id) {
                record.details.insert(QStringLiteral("cancelled"), desk.dialogs().lastRefusal());
                return;
            }
            desk.reopenList();
            created = desk.listed(*id);
            if (!created)
                throw core::AppError(QStringLiteral("Новая заявка %1 не видна в списке заявок.").arg(*id));
            describeRequest(record, *created, desk.module().state());
            recordRequestRow(record, *created);
            recordLines(record, desk.loadLines(*created), {QStringLiteral("KO"), QStringLiteral("REASON")});
        });
    });
    return created;
}

// "Создать заявку из старой": the user's latest request of a source whose period is over goes
// into the source's latest actual period, quantities and reasons with it.
std::optional<requests::RequestRow> copyRequest(Workstation& workstation, RequestDesk& desk, const QString& ltype)
{
    const QString user = desk.module().state().userName;
    std::optional<requests::RequestRow> source;
    for (const requests::RequestRow& row : desk.list()) {  // the newest first
        if (!row.isSummary() && row.userId.trimmed() == user && row.ltype == ltype && !desk.isActual(row)) {
            source = row;
            break;
        }
    }
    if (!source || !requests::actionStates(actionInputs(desk)).copy.enabled)
        return std::nullopt;
    // The request the copy may go into: the user's request of the latest actual pair.
    const requests::ActualPeriods periods = requests::ActualPeriods::forSource(desk.module().settings(), source->ltype);
    QMap<qint64, QList<qint64>> linesBefore;
    for (const requests::RequestRow& row : desk.list()) {
        if (!row.isSummary() && row.userId.trimmed() == user && row.ltype == source->ltype
            && requests::isoDate(row.dateReq) == periods.periods().last()
            && requests::isoDate(row.dateVer) == periods.versions().last())
            linesBefore.insert(row.id, lineIds(desk.loadLines(row)));
    }
    std::optional<requests::RequestRow> copied;
    workstation.run(QStringLiteral("request.copy"), false, [&](OperationRecord& record) {
        record.details.insert(QStringLiteral("sourceId"), source->id);
        runRefusable(workstation, desk, record, [&] {
            requests::RequestCommands commands(desk.context(), desk.dialogs(), desk.referenceUpdate(), true);
            const std::optional<qint64> id = commands.copy(*source);
            noteUpdate(record, desk);
            if (!id) {
                record.details.insert(QStringLiteral("cancelled"), desk.dialogs().lastRefusal());
                return;
            }
            desk.reopenList();
            copied = desk.listed(*id);
            if (!copied)
                throw core::AppError(QStringLiteral("Заявка %1 не видна в списке заявок.").arg(*id));
            describeRequest(record, *copied, desk.module().state());
            recordRequestRow(record, *copied);
            const db::Dataset& lines = desk.loadLines(*copied);
            recordLines(record, lines, {QStringLiteral("KO"), QStringLiteral("REASON")});
            const QList<qint64> kept = lineIds(lines);
            for (const qint64 reqId : linesBefore.value(*id)) {
                if (!kept.contains(reqId))
                    record.effects << deletedLine(*id, reqId);
            }
        });
    });
    if (copied && !isEditable(desk, *copied))
        copied.reset();
    return copied;
}

// The request the user works on: a summary of the actual period for the administrator; for the
// others a source with an open period, and one of their requests of it (the department's for a
// head), or, when they have none, a new one: copied from last period's or empty.
std::optional<requests::RequestRow> chooseRequest(Workstation& workstation, RequestDesk& desk, bool summaries)
{
    desk.reopenList();
    QList<requests::RequestRow> candidates = editableRequests(desk, summaries);
    if (summaries)
        return candidates.isEmpty() ? std::nullopt : std::optional(candidates.at(workstation.pick(int(candidates.size()))));
    const QStringList sources = openSources(desk);
    if (sources.isEmpty())
        return std::nullopt;
    const QString source = sources.at(workstation.pick(int(sources.size())));
    candidates.removeIf([&source](const requests::RequestRow& row) { return row.ltype != source; });
    if (!candidates.isEmpty())
        return candidates.at(workstation.pick(int(candidates.size())));
    // A user told that a request of this source is there already does not ask for a new one again
    // the same day.
    if (desk.knownToExist(source))
        return std::nullopt;
    if (workstation.chance(0.5)) {
        if (std::optional<requests::RequestRow> copied = copyRequest(workstation, desk, source))
            return copied;
    }
    return createRequest(workstation, desk, source);
}

// The request is selected in the list: the lines view loads its lines.
bool openLines(Workstation& workstation, RequestDesk& desk, const requests::RequestRow& request)
{
    bool opened = false;
    workstation.run(QStringLiteral("request.openLines"), true, [&](OperationRecord& record) {
        describeRequest(record, request, desk.module().state());
        const db::Dataset& lines = desk.loadLines(request);
        record.details.insert(QStringLiteral("lines"), lines.rowCount());
        opened = !lines.isEmpty();
    });
    return opened;
}

// The reason of a line chosen in the grid's drop-down: one of the reasons, or none.
QVariant chooseReason(Workstation& workstation)
{
    const db::Dataset& reasons = workstation.module().queries().requestReasons.data();
    if (reasons.isEmpty() || workstation.chance(0.1))
        return QVariant();
    return reasons.value(workstation.pick(reasons.rowCount()), 0);
}

// One reason edit in the lines grid: the edit guard when the cell opens, the save when it closes.
void saveLine(Workstation& workstation, RequestDesk& desk, const requests::RequestRow& request)
{
    const db::Dataset& lines = desk.lines();
    if (lines.isEmpty())
        return;
    // Mostly the lines the user orders (with a quantity); now and then any line.
    QList<int> ordered;
    for (int i = 0; i < lines.rowCount(); ++i) {
        if (lines.value(i, QStringLiteral("KO")).toDouble() > 0)
            ordered << i;
    }
    const int row = !ordered.isEmpty() && workstation.chance(0.8) ? ordered.at(workstation.pick(int(ordered.size())))
                                                                  : workstation.pick(lines.rowCount());
    const qint64 reqId = lines.value(row, QStringLiteral("REQID")).toLongLong();
    const QVariant reason = chooseReason(workstation);
    workstation.run(QStringLiteral("request.saveLine"), true, [&](OperationRecord& record) {
        describeRequest(record, request, desk.module().state());
        record.details.insert(QStringLiteral("reqId"), reqId);
        runRefusable(workstation, desk, record, [&] {
            if (!requests::checkRequestEdit(desk.context(), &request)) {
                record.details.insert(QStringLiteral("declined"), true);
                return;
            }
            requests::saveLineReason(desk.context(), request.id, reqId, reason);
            record.effects << lineEffect(request.id, reqId, {{QStringLiteral("REASON"), jsonValue(reason)}});
        });
    });
}

void editLines(Workstation& workstation, bool summaries)
{
    RequestDesk& desk = RequestDesk::of(workstation);
    const std::optional<requests::RequestRow> request = chooseRequest(workstation, desk, summaries);
    if (!request || !openLines(workstation, desk, *request))
        return;
    const int edits = 1 + workstation.pick(3);
    for (int i = 0; i < edits; ++i)
        saveLine(workstation, desk, *request);
}

// "Заполнить заявку по регистру" on the selected request: the quantities of all its lines.
void fillFromRegister(Workstation& workstation, bool summaries)
{
    RequestDesk& desk = RequestDesk::of(workstation);
    const std::optional<requests::RequestRow> request = chooseRequest(workstation, desk, summaries);
    if (!request || !requests::actionStates(actionInputs(desk)).calcByReg.enabled)
        return;
    const QString kind = summaries ? QStringLiteral("summary.fillFromRegister") : QStringLiteral("request.fillFromRegister");
    workstation.run(kind, false, [&](OperationRecord& record) {
        describeRequest(record, *request, desk.module().state());
        runRefusable(workstation, desk, record, [&] {
            requests::RegisterFill fill(desk.context());
            if (!fill.confirm(*request)) {
                record.details.insert(QStringLiteral("declined"), true);
                return;
            }
            fill.write(*request);
            // The window reads the lines again: the quantities as the fill committed them.
            recordLines(record, desk.loadLines(*request), {QStringLiteral("KO")});
            desk.module().prompts().info(QStringLiteral("Заполнение окончено!"));
        });
    });
}

// "Удалить ЛС": a line of a medicine the allowed list no longer has, when the request has one.
void removeLine(Workstation& workstation)
{
    RequestDesk& desk = RequestDesk::of(workstation);
    const std::optional<requests::RequestRow> request = chooseRequest(workstation, desk, false);
    if (!request)
        return;
    const db::Dataset& lines = desk.loadLines(*request);
    int row = -1;
    for (int i = 0; i < lines.rowCount() && row < 0; ++i) {
        if (lines.value(i, QStringLiteral("CHANGEDATE")).isNull())
            row = i;
    }
    if (row < 0)
        return;
    requests::LineToRemove target;
    target.reqId = lines.value(row, QStringLiteral("REQID")).toLongLong();
    target.inAllowedList = false;
    target.quantity = lines.value(row, QStringLiteral("KO")).toDouble();
    workstation.run(QStringLiteral("request.removeLine"), false, [&](OperationRecord& record) {
        describeRequest(record, *request, desk.module().state());
        record.details.insert(QStringLiteral("reqId"), target.reqId);
        runRefusable(workstation, desk, record, [&] {
            if (requests::removeLine(desk.context(), *request, target))
                record.effects << deletedLine(request->id, target.reqId);
        });
    });
}

// "&Удалить" on one of the user's own requests that was never sent: the doctor starts over.
void deleteRequest(Workstation& workstation)
{
    RequestDesk& desk = RequestDesk::of(workstation);
    desk.reopenList();
    const QString user = desk.module().state().userName;
    QList<requests::RequestRow> own;
    for (const requests::RequestRow& row : editableRequests(desk, false)) {
        if (row.userId.trimmed() == user && !row.isSent())
            own << row;
    }
    if (own.isEmpty())
        return;
    const requests::RequestRow request = own.at(workstation.pick(int(own.size())));
    const db::Dataset lines = desk.loadLines(request);
    workstation.run(QStringLiteral("request.delete"), false, [&](OperationRecord& record) {
        describeRequest(record, request, desk.module().state());
        runRefusable(workstation, desk, record, [&] {
            requests::RequestCommands commands(desk.context(), desk.dialogs(), desk.referenceUpdate(), true);
            if (!commands.remove(request))
                return;
            record.effects << deletedRequest(request.id);
            for (int row = 0; row < lines.rowCount(); ++row)
                record.effects << deletedLine(request.id, lines.value(row, QStringLiteral("REQID")).toLongLong());
            desk.reopenList();
        });
    });
}

// "Итоговая заявка по ЛПУ": the summary of a version, offered from a selected department request.
void formSummary(Workstation& workstation)
{
    RequestDesk& desk = RequestDesk::of(workstation);
    desk.reopenList();
    if (!requests::actionStates(actionInputs(desk)).common.enabled)
        return;
    const QList<requests::RequestRow> departments = editableRequests(desk, false);
    std::optional<requests::RequestRow> selected;
    if (!departments.isEmpty())
        selected = departments.at(workstation.pick(int(departments.size())));
    const QStringList sources = openSources(desk);
    if (sources.isEmpty())
        return;
    const QString source = selected ? selected->ltype : sources.at(workstation.pick(int(sources.size())));
    workstation.run(QStringLiteral("summary.form"), false, [&](OperationRecord& record) {
        if (selected)
            record.details.insert(QStringLiteral("selectedId"), selected->id);
        runRefusable(workstation, desk, record, [&] {
            // The lines the summaries of the source had before: forming one again replaces its
            // lines, and a line it no longer has was deleted by the forming.
            QMap<qint64, QList<qint64>> linesBefore;
            for (const requests::RequestRow& row : desk.list()) {
                if (row.isSummary() && !row.isApprovedCopy() && row.ltype == source)
                    linesBefore.insert(row.id, lineIds(desk.loadLines(row)));
            }
            desk.dialogs().setSource(source);
            requests::SummaryRequest summary(desk.context(), desk.dialogs(), desk.referenceUpdate(),
                                             [](qint64) {});
            const std::optional<qint64> id = summary.formSummary(selected);
            noteUpdate(record, desk);
            if (!id) {
                record.details.insert(QStringLiteral("cancelled"), desk.dialogs().lastRefusal());
                return;
            }
            desk.reopenList();
            const std::optional<requests::RequestRow> formed = desk.listed(*id);
            if (!formed)
                throw core::AppError(QStringLiteral("Итоговая заявка %1 не видна в списке заявок.").arg(*id));
            describeRequest(record, *formed, desk.module().state());
            recordRequestRow(record, *formed);
            const db::Dataset& lines = desk.loadLines(*formed);
            recordLines(record, lines, {QStringLiteral("KO"), QStringLiteral("REASON")});
            const QList<qint64> kept = lineIds(lines);
            for (const qint64 reqId : linesBefore.value(*id)) {
                if (!kept.contains(reqId))
                    record.effects << deletedLine(*id, reqId);
            }
        });
    });
}

// "Выгрузить заявку в Департамент": a summary of an actual period the Department has not decided on.
void uploadSummary(Workstation& workstation)
{
    RequestDesk& desk = RequestDesk::of(workstation);
    desk.reopenList();
    if (!requests::actionStates(actionInputs(desk)).upload.enabled)
        return;
    QList<requests::RequestRow> summaries;
    for (const requests::RequestRow& row : editableRequests(desk, true)) {
        if (!row.isApprovedCopy())
            summaries << row;
    }
    if (summaries.isEmpty())
        return;
    const requests::RequestRow summary = summaries.at(workstation.pick(int(summaries.size())));
    workstation.run(QStringLiteral("summary.upload"), false, [&](OperationRecord& record) {
        describeRequest(record, summary, desk.module().state());
        runRefusable(workstation, desk, record, [&] {
            exchange::SummaryUpload upload(desk.context(), desk.exchange().transport(), desk.referenceUpdate(),
                                           exchange::UploadSigning{desk.certificateChoice(), desk.certificates()},
                                           [&desk](qint64) { desk.reopenList(); });
            const bool sent = upload.upload(summary.id);
            noteUpdate(record, desk);
            record.details.insert(QStringLiteral("sent"), sent);
            if (!sent)
                return;
            desk.reopenList();
            if (const std::optional<requests::RequestRow> row = desk.listed(summary.id))
                record.details.insert(QStringLiteral("tsSend"), row->tsSend.toString(Qt::ISODate));
            record.details.insert(QStringLiteral("certificate"), desk.module().state().certificateSerial);
        });
    });
}

// "&Обновить справочники": with the references come the states, visas and approved copies of
// the sent requests.
void refreshStates(Workstation& workstation)
{
    RequestDesk& desk = RequestDesk::of(workstation);
    workstation.run(QStringLiteral("request.updateReferences"), false, [&](OperationRecord& record) {
        if (desk.updateReferences(false))
            desk.module().prompts().info(kStartupUpdateDone);
        noteUpdate(record, desk, true);
        desk.reopenList();
    });
}

// "Загрузить утвержденную заявку" for a sent summary: the Department's approved copy of its version.
void loadAccepted(Workstation& workstation)
{
    RequestDesk& desk = RequestDesk::of(workstation);
    desk.reopenList();
    if (!requests::actionStates(actionInputs(desk)).loadAccepted.enabled)
        return;
    QList<requests::RequestRow> sent;
    for (const requests::RequestRow& row : desk.list()) {
        if (row.isSummary() && row.isSent())
            sent << row;
    }
    if (sent.isEmpty())
        return;
    const requests::RequestRow selected = sent.at(workstation.pick(int(sent.size())));
    workstation.run(QStringLiteral("summary.loadAccepted"), false, [&](OperationRecord& record) {
        describeRequest(record, selected, desk.module().state());
        runRefusable(workstation, desk, record, [&] {
            desk.dialogs().setSource(selected.ltype);
            exchange::AcceptedRequestLoad load(desk.context(), desk.dialogs(), desk.exchange().transport());
            const std::optional<qint64> copy = load.load(selected);
            record.details.insert(QStringLiteral("copyId"), copy ? QJsonValue(*copy) : QJsonValue());
            // The copies hold the Department's quantities, not the user's: no effect to keep.
            desk.reopenList();
        });
    });
}

}  // namespace

QList<Operation> requestOperations(const QString& role)
{
    if (role == QLatin1String("doctor") || role == QLatin1String("head")) {
        return {
            {QStringLiteral("request.editLines"), 12, [](Workstation& w) { editLines(w, false); }},
            {QStringLiteral("request.fillFromRegister"), 1, [](Workstation& w) { fillFromRegister(w, false); }},
            {QStringLiteral("request.removeLine"), 1, [](Workstation& w) { removeLine(w); }},
            {QStringLiteral("request.delete"), role == QLatin1String("doctor") ? 1 : 0,
             [](Workstation& w) {
                 if (w.chance(0.3))
                     deleteRequest(w);
             }},
        };
    }
    if (role == QLatin1String("admin")) {
        return {
            {QStringLiteral("summary.form"), 3, [](Workstation& w) { formSummary(w); }},
            {QStringLiteral("summary.editLines"), 2, [](Workstation& w) { editLines(w, true); }},
            {QStringLiteral("summary.upload"), 2, [](Workstation& w) { uploadSummary(w); }},
            {QStringLiteral("request.updateReferences"), 2, [](Workstation& w) { refreshStates(w); }},
            {QStringLiteral("summary.loadAccepted"), 1, [](Workstation& w) { loadAccepted(w); }},
            {QStringLiteral("summary.fillFromRegister"), 1, [](Workstation& w) { fillFromRegister(w, true); }},
        };
    }
    return {};
}

// What the requests main window does when the program starts: the reference update at start-up
// (through the Department's service, one workstation at a time), the read-only notice, the list.
void startOfDay(Workstation& workstation)
{
    core::DataModule& module = workstation.module();
    // A user whose main window is the register (a registrar) starts without the update.
    if (module.chooseMainWindow() != core::MainWindowKind::Requests)
        return;
    RequestDesk& desk = RequestDesk::of(workstation);
    workstation.run(QStringLiteral("request.startUpdate"), false, [&](OperationRecord& record) {
        if (desk.updateReferences(true))
            module.prompts().info(kStartupUpdateDone);
        noteUpdate(record, desk, true);
        if (module.state().readOnlyDatabase)
            module.prompts().info(QStringLiteral("Устаревшая версия базы данных. Режим чтения."));
        record.details.insert(QStringLiteral("requestsListed"), int(desk.reopenList().size()));
    });
}

}  // namespace simulate

/*
 * Defines the load-monitoring command, which fills the register from prescriptions written in a
 * date range and then saves the result. Options are parsed in prepare, before a session exists:
 * readRequest checks the dates, funding source, group key and doctor code and keeps them in a
 * MonitoringLoadRequest, which the returned action copies. When the action runs, loadMonitoring
 * checks the user's rights, turns the group key into diagnosis codes, checks the doctor against
 * the period's doctors, and then runs the load. It either saves or discards the load, and separate
 * exit codes mark usage errors, an empty load and success.
 */
#include "CliCommands.h"
#include "CliSession.h"
#include "StderrPrompts.h"

#include "core/DataModule.h"
#include "core/RunState.h"
#include "register/MonitoringLoad.h"

#include <limits>
#include <optional>

namespace cli {
namespace {

// The dialog's choices as the command line gives them; the disease group is named by its key
// and read once the session is open.
struct MonitoringLoadRequest {
    beneficiaries::MonitoringLoadFilter filter;
    std::optional<qint64> groupId;
};

// Reads a required option in the day, month, four-digit year form. An impossible day, or text in
// any other form, gives an invalid QDate and throws a CliError that names the option.
QDate russianDate(CliArguments& arguments, const QString& option)
{
    const QString text = arguments.requireOption(option);
    const QDate date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid())
        throw CliError(QStringLiteral("Дата %1 задаётся как ДД.ММ.ГГГГ: \"%2\".").arg(option, text));
    return date;
}

MonitoringLoadRequest readRequest(CliArguments& arguments)
{
    MonitoringLoadRequest request;
    request.filter.from = russianDate(arguments, QStringLiteral("--from"));
    request.filter.to = russianDate(arguments, QStringLiteral("--to"));
    // Equal dates pass, so a period of a single day is allowed.
    if (request.filter.to < request.filter.from)
        throw CliError(QStringLiteral("Дата --to раньше даты --from."));
    if (const std::optional<QString> source = arguments.takeOption(QStringLiteral("--source"))) {
        // Only the exact texts 1 and 2 pass, so toInt below cannot fail. Leaving the option out
        // leaves filter.source untouched.
        if (*source != QLatin1String("1") && *source != QLatin1String("2"))
            throw CliError(QStringLiteral("Источник финансирования --source: 1 (федеральный) или 2 (региональный), а не \"%1\".")
                               .arg(*source));
        request.filter.source = source->toInt();
    }
    if (const std::optional<QString> group = arguments.takeOption(QStringLiteral("--group"))) {
        bool ok = false;
        const qint64 id = group->toLongLong(&ok);
        // The round-trip compare refuses text that parses but would not print back unchanged. For
        // example, "007" parses to 7 but prints as "7" and is refused. Values above the 32-bit
        // maximum are refused too.
        if (!ok || id < 0 || id > std::numeric_limits<qint32>::max() || *group != QString::number(id))
            throw CliError(QStringLiteral("Группа диагнозов --group задаётся её кодом, целым числом: \"%1\".").arg(*group));
        request.groupId = id;
    }
    if (const std::optional<QString> doctor = arguments.takeOption(QStringLiteral("--doctor"))) {
        // A code of blanks alone is refused. Otherwise the trimmed code is kept, so surrounding
        // spaces cannot defeat the exact match in doctorKnown.
        if (doctor->trimmed().isEmpty())
            throw CliError(QStringLiteral("Врач --doctor задаётся его кодом (PCOD)."));
        request.filter.doctorCode = doctor->trimmed();
    }
    return request;
}

// Searches the doctors listed for the filter's period, one by one, with an exact QString compare
// against the trimmed code.
bool doctorKnown(beneficiaries::MonitoringLoad& load, const beneficiaries::MonitoringLoadFilter& filter)
{
    for (const beneficiaries::MonitoringDoctor& doctor : load.doctors(filter.from, filter.to)) {
        if (doctor.code == filter.doctorCode)
            return true;
    }
    return false;
}

// The load as the dialog runs it, then "Сохранить изменения": the journal lines and the status
// line the window shows. Choices that name nothing are the command line's mistake.
int loadMonitoring(CliSession& session, MonitoringLoadRequest request)
{
    core::DataModule& module = session.module();
    const core::RunState& state = module.state();
    // Checked inside the action, not in prepare, because rights and the institution exist only
    // after login. A failing check throws instead of returning an exit code.
    if (!state.hasRegisterAccess() || state.readOnlyDatabase || state.institutionId.isEmpty())
        throw CliError(QStringLiteral("Загрузка регистра доступна пользователю регистра с учреждением при базе данных "
                                      "текущей версии."));
    StderrPrompts& out = session.prompts();
    beneficiaries::MonitoringLoad load(module.database(), state);
    if (request.groupId) {
        // An unknown group yields no codes and ends with the usage exit code before run is called.
        // A known group replaces the filter's diagnosis codes.
        const std::optional<QString> codes = load.diseaseGroupCodes(*request.groupId);
        if (!codes) {
            out.note(QStringLiteral("Группа диагнозов --group %1 не найдена.").arg(*request.groupId));
            return kExitUsage;
        }
        request.filter.diagnosisCodes = *codes;
    }
    // Checked only when --doctor was given. The lookup uses the same period as the load.
    if (!request.filter.doctorCode.isEmpty() && !doctorKnown(load, request.filter)) {
        out.note(QStringLiteral("Врач --doctor %1 не работал в учреждении в этот период.").arg(request.filter.doctorCode));
        return kExitUsage;
    }
    out.note(QStringLiteral("Идёт поиск рецептов..."));
    beneficiaries::MonitoringLoadProgress progress;
    // Both callbacks hold out by reference. They are called only during run, while out is still
    // alive.
    progress.started = [&out](int total) { out.note(QStringLiteral("Найдено строк рецептов: %1").arg(total)); };
    progress.logged = [&out](const QString& line) { out.note(line); };
    const int added = load.run(request.filter, progress);
    QString status = QStringLiteral("Загрузка данных завершена. ");
    // When nothing was added, the pending load is discarded rather than saved, and the failure
    // code is returned; the usage text calls it code 1.
    if (added == 0) {
        load.discard();
        out.note(status + QStringLiteral("Нет записей для сохранения."));
        return kExitFailed;
    }
    load.save();
    out.note(status + QStringLiteral("Добавлено записей: ") + QString::number(added));
    return kExitOk;
}

}  // namespace

QVector<CliCommand> monitoringLoadCommands()
{
    CliCommand command;
    command.name = QStringLiteral("load-monitoring");
    command.usage = QStringLiteral("load-monitoring --from ДД.ММ.ГГГГ --to ДД.ММ.ГГГГ [--source 1|2] [--group ID] [--doctor PCOD]");
    command.summary = QStringLiteral("дополнить регистр пациентами, присутствиями и схемами по выписанным рецептам за период "
                                     "и сохранить (код 1, если добавлять нечего)");
    // prepare only parses, so bad options throw here, before any session work. The action captures
    // its own copy of the request.
    command.prepare = [](CliArguments& arguments) -> CliAction {
        const MonitoringLoadRequest request = readRequest(arguments);
        return [request](CliSession& session) { return loadMonitoring(session, request); };
    };
    return {command};
}

}  // namespace cli

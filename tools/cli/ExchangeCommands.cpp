/*
 * Defines the update-references and load-req commands. Each prepare reads its options before any
 * session is opened and captures them in the returned action. The action runs a DepartmentExchange
 * on the session's module and turns the outcome into an exit code. Progress and results go to
 * standard error as StderrPrompts notes.
 */
#include "CliCommands.h"
#include "CliSession.h"

#include "exchange/DepartmentExchange.h"
#include "exchange/ExchangeProgress.h"

namespace cli {
namespace {

// The steps of a long exchange as lines on standard error, for the scheduler's log.
class StepLines : public exchange::ExchangeProgress {
public:
    explicit StepLines(StderrPrompts& prompts) : m_prompts(prompts) {}

    void stepStarted(const QString& step) override
    {
        // Empty step names produce no line.
        if (!step.isEmpty())
            m_prompts.note(QStringLiteral("Шаг: ") + step);
    }
    // Pulses carry no text, so nothing is written to the log for them.
    void pulse() override {}

private:
    StderrPrompts& m_prompts;
};

int updateReferences(CliSession& session, bool atStartup)
{
    StepLines steps(session.prompts());
    exchange::DepartmentExchange exchange(session.module(), session.prompts());
    exchange.setProgress(&steps);
    const bool answered = exchange.updateReferences(atStartup);
    // A run counts as failed when the exchange did not answer, and also when it answered but
    // recorded a failure text.
    if (!answered || !exchange.lastFailure().isEmpty())
        return kExitFailed;
    session.prompts().note(QStringLiteral("Обновление справочников программы через интранет закончено."));
    return kExitOk;
}

int loadReq(CliSession& session, const QDate& period, const QDate& version)
{
    const core::RunState& state = session.module().state();
    // Checked before any exchange is set up: only an administrator, and only with a database that
    // is not read-only.
    if (!state.isAdministrator() || state.readOnlyDatabase)
        throw CliError(QStringLiteral("Загрузка утверждённых заявок доступна администратору при базе данных текущей версии."));
    exchange::DepartmentExchange exchange(session.module(), session.prompts());
    const exchange::TransferResult result = exchange.loadReq(period, version);
    // Loaded and NothingNew both exit 0, only Loaded with a row count; Aborted prints its reason
    // and NoInstitution explains itself, both exiting 1. The return after the switch covers any
    // value outside these four.
    switch (result.outcome) {
    case exchange::TransferResult::Outcome::Loaded:
        session.prompts().note(QStringLiteral("Загружено строк: %1").arg(result.rows));
        return kExitOk;
    case exchange::TransferResult::Outcome::NothingNew:
        return kExitOk;
    case exchange::TransferResult::Outcome::Aborted:
        session.prompts().note(QStringLiteral("Причина: ") + result.error);
        return kExitFailed;
    case exchange::TransferResult::Outcome::NoInstitution:
        session.prompts().note(QStringLiteral("Ни у пользователя, ни в настройках (LPU) не указано учреждение: загружать нечего."));
        return kExitFailed;
    }
    return kExitFailed;
}

}  // namespace

QVector<CliCommand> exchangeCommands()
{
    CliCommand update;
    update.name = QStringLiteral("update-references");
    update.usage = QStringLiteral("update-references [--startup]");
    update.summary = QStringLiteral("обновить справочники, даты приёма и состояния заявок из веб-сервиса Департамента "
                                    "(--startup: полное обновление только после изменений в Департаменте)");
    update.prepare = [](CliArguments& arguments) -> CliAction {
        const bool atStartup = arguments.takeSwitch(QStringLiteral("--startup"));
        return [atStartup](CliSession& session) { return updateReferences(session, atStartup); };
    };

    CliCommand transfer;
    transfer.name = QStringLiteral("load-req");
    transfer.usage = QStringLiteral("load-req --period ГГГГ-ММ-ДД --version ГГГГ-ММ-ДД");
    transfer.summary = QStringLiteral("перезагрузить утверждённые заявки периода в таблицу REQ программы \"Quendal\"");
    transfer.prepare = [](CliArguments& arguments) -> CliAction {
        // Both dates are required and parsed during prepare, so a missing or malformed date raises
        // CliError before any session opens.
        const QDate period = parseIsoDate(QStringLiteral("--period"), arguments.requireOption(QStringLiteral("--period")));
        const QDate version = parseIsoDate(QStringLiteral("--version"), arguments.requireOption(QStringLiteral("--version")));
        return [period, version](CliSession& session) { return loadReq(session, period, version); };
    };
    return {update, transfer};
}

}  // namespace cli

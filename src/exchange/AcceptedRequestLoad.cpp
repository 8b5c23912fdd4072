/*
 * Loads the Department's approved request into the local database on demand. load(selected) runs
 * chooseVersion, which gathers a version date, a financing source and the new-request values
 * through prompts and dialogs, then passes the chosen version and name to load(version, name).
 * That overload fetches the approved lines under a busy cursor and asks mayReplace whether
 * existing copies may go. It then calls store, which replaces the copies and stamps DEPCHANGED
 * inside one transaction. A cancelled dialog or a refused question ends the chain with nullopt
 * before anything is written.
 */
#include "exchange/AcceptedRequestLoad.h"

#include "core/AppError.h"
#include "core/BusyCursor.h"
#include "core/Clock.h"
#include "core/Prompts.h"
#include "core/RunState.h"
#include "core/SettingKeys.h"
#include "core/SettingsList.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "exchange/AcceptedReqCall.h"
#include "exchange/ApprovedCopies.h"
#include "exchange/TransportPreparation.h"
#include "requests/ActualPeriods.h"
#include "requests/RequestCommands.h"
#include "requests/RequestDialogs.h"
#include "requests/RequestNames.h"
#include "requests/RequestRow.h"

namespace exchange {
namespace {

// The manual load spells the copy's name with "е"; the automatic one with "ё".
const QString kManualCopyPrefix = QStringLiteral("Утвержденная ");
// Caption of the version-date prompt.
const QString kTitle = QStringLiteral("Загрузка утверждённой заявки");

}  // namespace

AcceptedRequestLoad::AcceptedRequestLoad(requests::RequestContext context, requests::RequestDialogs& dialogs,
                                         HttpTransport& transport)
    : m_context(context), m_dialogs(dialogs), m_transport(transport)
{
}

std::optional<qint64> AcceptedRequestLoad::load(const std::optional<requests::RequestRow>& selected)
{
    const std::optional<Choice> choice = chooseVersion(selected);
    if (!choice)
        return std::nullopt;
    return load(choice->version, choice->name);
}

std::optional<AcceptedRequestLoad::Choice> AcceptedRequestLoad::chooseVersion(
    const std::optional<requests::RequestRow>& selected)
{
    // Without a selected row, or when its source is empty, source "1" supplies the period list.
    // The last entry of that list names the year in the date prompt and becomes the new request's
    // starting DATE_REQ, whichever source is chosen afterwards.
    const QString selectedSource = selected && !selected->ltype.isEmpty() ? selected->ltype : QStringLiteral("1");
    const requests::ActualPeriods selectedPeriods = requests::ActualPeriods::forSource(m_context.settings, selectedSource);
    // An empty period list gives an empty lastPeriod, so the prompt then shows "(год )".
    const QString lastPeriod = selectedPeriods.periods().isEmpty() ? QString() : selectedPeriods.periods().last();

    // The prompt starts at the selected row's version date when it is valid, otherwise at today.
    const QDate start = selected && selected->dateVer.isValid() ? selected->dateVer : core::today();
    const std::optional<QDate> versionDate = m_context.prompts.enterDate(
        kTitle, QStringLiteral("Введите дату актульности утверждённой заявки (год ") + lastPeriod + u')', start);
    if (!versionDate)
        return std::nullopt;

    // The source comes back as its integer code, and 0 stops the load. The selected row's source
    // name is offered first.
    const int code = m_dialogs.chooseSource(QStringLiteral("Загрузить заявку для источника финансирования"),
                                            selected ? requests::sourceName(selected->ltype) : QString());
    if (code == 0)
        return std::nullopt;
    const QString source = QString::number(code);
    const requests::ActualPeriods periods = requests::ActualPeriods::forSource(m_context.settings, source);
    // Without a period start the dialog could offer nothing to choose.
    if (periods.periods().isEmpty())
        throw core::AppError(QStringLiteral("Департамент не установил период заявок для источника финансирования \"")
                             + requests::sourceName(source) + QStringLiteral("\"!"));

    // The dialog opens with the chosen source's period list and the entered date as both
    // versionsText and DATE_VER in ISO form. It also gets a default name built from the manual
    // prefix, the last period and the version date. The user may edit any of these, and the Choice
    // is built from what the dialog hands back.
    requests::NewRequestValues values;
    values.periodsText = periods.periodsText();
    values.versionsText = requests::isoDate(*versionDate);
    values.dateReq = lastPeriod;
    values.dateVer = values.versionsText;
    values.name = requests::defaultRequestName(m_context.settings, kManualCopyPrefix, requests::fromIsoDate(lastPeriod),
                                               *versionDate);
    values.sourceCode = source;
    values.userName = m_context.state.userName;
    if (!m_dialogs.inputRequest(values))
        return std::nullopt;
    // The version's institution is always the one in the current run state, never the selected
    // row's.
    return Choice{{requests::fromIsoDate(values.dateReq), requests::fromIsoDate(values.dateVer), values.sourceCode,
                   m_context.state.institutionId},
                  values.name};
}

std::optional<qint64> AcceptedRequestLoad::load(const RequestVersion& version, const QString& name)
{
    // The transport is prepared from the stored settings before the service is called.
    prepareTransport(m_transport, m_context.settings, kNoServiceAddress);
    // The busy cursor lives only inside this lambda, so it is gone before mayReplace can show its
    // question.
    const QVector<ApprovedLine> lines = [&] {
        core::BusyCursor busy(m_context.prompts);
        return fetchApprovedLines(m_transport, version, m_context.settings.value(core::setting::kServicePassword));
    }();
    // Under mayReplace, No or Cancel returns nullopt here, before any row is removed or written.
    if (!mayReplace(version, !lines.isEmpty()))
        return std::nullopt;
    // store returns nullopt when no line came, and it still removes the old copies then. The
    // message names the date and period year, for example "2024-03-01 (2024 год)".
    const std::optional<qint64> copyId = store(version, name, lines);
    if (!copyId)
        m_context.prompts.info(QStringLiteral("Не найдена утверждённая завяка на дату актульности ")
                               + requests::isoDate(version.dateVer) + QStringLiteral(" (")
                               + QString::number(version.dateReq.year()) + QStringLiteral(" год)"));
    return copyId;
}

// commit is the last step, so an exception thrown during removal, insertion or stamping leaves the
// transaction uncommitted under the guard.
std::optional<qint64> AcceptedRequestLoad::store(const RequestVersion& version, const QString& name,
                                                 const QVector<ApprovedLine>& lines)
{
    db::Database& database = m_context.database;
    core::BusyCursor busy(m_context.prompts);
    db::TransactionGuard transaction(database.transaction());
    ApprovedCopies copies(database);
    copies.removeAll(version);
    std::optional<qint64> copyId;
    if (!lines.isEmpty()) {
        copyId = copies.insert(version, name, m_context.state.userName, lines);
        // The latest moment the lines name becomes the stamp. When no line names one, the current
        // time is used instead.
        QDateTime approved = latestApproval(lines);
        if (!approved.isValid())
            approved = core::now();
        // condition() gives the where clause that selects the version, and version.bind fills its
        // parameters before DEPCHANGED is set.
        db::Statement stamp(database, QStringLiteral("update REQUEST set DEPCHANGED=:DEPCHANGED ") + RequestVersion::condition());
        version.bind(stamp);
        stamp.setDateTime(QStringLiteral("DEPCHANGED"), approved);
        stamp.execute();
    }
    transaction.commit();
    return copyId;
}

// Asks with Yes, No and Cancel, with Yes preselected, only when lines came and the version already
// has a copy. Only Yes lets the load go on, and a version without copies passes without a
// question.
bool AcceptedRequestLoad::mayReplace(const RequestVersion& version, bool linesCame)
{
    // An empty answer takes the stored copies away without asking.
    if (!linesCame || ApprovedCopies(m_context.database).find(version).isEmpty())
        return true;
    const core::PromptButton answer = m_context.prompts.ask(
        QStringLiteral("Запрос"),
        QStringLiteral("Такая заявка уже загружена.\r\nОбновить существующую утвержденную заявку?"),
        core::PromptIcon::Question, (core::PromptButton::Yes | core::PromptButton::No) | int(core::PromptButton::Cancel),
        core::PromptButton::Yes);
    return answer == core::PromptButton::Yes;
}

}  // namespace exchange

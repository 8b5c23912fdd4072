/*
 * Forms the institution's summary request, or forms it again. formSummary runs the steps in a
 * fixed order: refresh the references, choose the source and fill the dialog, find an existing
 * summary and confirm it, read the totals per medicine, refuse medicines outside the allowed list,
 * and finally write. Version holds the five keys, and bindVersion binds them into every statement;
 * kDepartmentRequests is the shared where fragment that uses the same placeholders. Every refusal
 * throws core::AppError before `write` starts.
 */
#include "requests/SummaryRequest.h"

#include "core/FreshKey.h"
#include "core/AppError.h"
#include "core/BusyCursor.h"
#include "core/FinanceSources.h"
#include "core/Journal.h"
#include "core/Prompts.h"
#include "core/RunState.h"
#include "core/SettingKeys.h"
#include "core/SettingsList.h"
#include "core/TextServices.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "db/Numeric.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "requests/ActualPeriods.h"
#include "requests/RequestNames.h"
#include "requests/RequestRow.h"
#include "requests/SummaryReasons.h"

namespace requests {
namespace {

using core::quoted;

const QString kQuestionTitle = QStringLiteral("Запрос");

// The department requests of the summary's institution, period, version and source.
const QString kDepartmentRequests = QStringLiteral(
    "REQUEST.Date_Req=:DATE_REQ and REQUEST.Date_Ver=:DATE_VER and REQUEST.common='-' and REQUEST.LTYPE=:LTYPE "
    "and REQUEST.LPU=:LPU");

// A code that is not found is shown as the code itself.
QString sourceName(const QString& code)
{
    const core::FinanceSource* source = core::findFinanceSource(code);
    return source ? source->name : code;
}

// Converts a quantity to a Numeric. Null or invalid gives none, a Numeric is taken as it is, a
// double is kept at scale 4, and any other value goes through toLongLong as an integer.
std::optional<db::Numeric> toNumeric(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<db::Numeric>())
        return value.value<db::Numeric>();
    if (value.metaType().id() == QMetaType::Double)
        return db::Numeric::fromDouble(value.toDouble(), 4);
    return db::Numeric::fromInt(value.toLongLong());
}

// A total that rounds to zero at two decimals has no reason to merge.
bool roundsToZero(const QVariant& quantity)
{
    const std::optional<db::Numeric> value = toNumeric(quantity);
    // A null quantity also counts as zero.
    return !value || value->rescaled(2).units() == 0;
}

}  // namespace

SummaryRequest::SummaryRequest(RequestContext context, RequestDialogs& dialogs, ReferenceUpdate referenceUpdate,
                               std::function<void(qint64)> selectRequest)
    : m_context(context),
      m_dialogs(dialogs),
      m_referenceUpdate(std::move(referenceUpdate)),
      m_selectRequest(std::move(selectRequest))
{
}

void SummaryRequest::bindVersion(db::Statement& statement, const Version& version)
{
    statement.setDate(QStringLiteral("DATE_REQ"), version.periodStart);
    statement.setDate(QStringLiteral("DATE_VER"), version.versionDate);
    statement.setInt(QStringLiteral("LTYPE"), version.source);
    statement.setText(QStringLiteral("LPU"), version.institution);
}

std::optional<qint64> SummaryRequest::formSummary(const std::optional<RequestRow>& selected)
{
    if (m_referenceUpdate)
        m_referenceUpdate(false);

    const int code = m_dialogs.chooseSource(QStringLiteral("Сформировать Итоговую заявку для источника финансирования"), {});
    // Source code 0 means the user cancelled the choice.
    if (code == 0)
        return std::nullopt;
    // dialogValues throws before any dialog opens when the source has no periods or no version
    // dates.
    NewRequestValues values = dialogValues(selected, QString::number(code));
    if (!m_dialogs.inputRequest(values))
        return std::nullopt;
    // The dialog returns dates as ISO text, and the source code is parsed to an integer here.
    const Version version{fromIsoDate(values.dateReq), fromIsoDate(values.dateVer), values.sourceCode.toInt(),
                          values.lpu, values.name};

    const QString name = sourceName(values.sourceCode);
    // An existing summary is refused when it was approved or accepted; otherwise the user is asked
    // whether to form it again.
    const std::optional<Existing> existing = findExisting(version);
    if (existing && !confirmExisting(*existing, name))
        return std::nullopt;

    const QVector<Total> totals = readTotals(version);
    // The empty-summary question defaults to No.
    if (totals.isEmpty() && !confirmEmptySummary(name))
        return std::nullopt;
    // The refusal check runs before `write`, so a refusal leaves the database untouched.
    refuseMedicinesOutsideTheList(version, totals);
    return write(version, existing, totals);
}

NewRequestValues SummaryRequest::dialogValues(const std::optional<RequestRow>& selected,
                                              const QString& sourceCode) const
{
    const ActualPeriods periods = ActualPeriods::forSource(m_context.settings, sourceCode);
    if (periods.periods().isEmpty())
        throw core::AppError(QStringLiteral(
            "На данный момент Департаментом запрещено вводить новые заявки для этого источника финансирования!"));
    if (periods.versions().isEmpty())
        throw core::AppError(QStringLiteral("Департамент не установил дату актульности для источника финансирования ")
                             + quoted(sourceName(sourceCode)));

    NewRequestValues values;
    values.summary = true;
    values.periodsText = periods.periodsText();
    values.versionsText = periods.versionsText();
    values.sourceCode = sourceCode;
    values.userName = m_context.state.userName;
    // The selected request's period is offered first; the dialog falls back to the first actual
    // pair when it is no longer actual.
    const QDate periodStart = selected ? selected->dateReq : QDate();
    const QDate versionDate = selected ? selected->dateVer : QDate();
    values.dateReq = isoDate(periodStart);
    values.dateVer = isoDate(versionDate);
    values.name = defaultRequestName(m_context.settings, QStringLiteral("Итоговая "), periodStart, versionDate);
    // The institution comes from the run state, or from the institution setting when the run state
    // has none.
    values.lpu = m_context.state.institutionId.isEmpty() ? m_context.settings.value(core::setting::kInstitution)
                                                          : m_context.state.institutionId;
    return values;
}

std::optional<SummaryRequest::Existing> SummaryRequest::findExisting(const Version& version)
{
    db::Statement statement(m_context.database, QStringLiteral(
        "select ID, DEPCHANGED, ACCEPTDATE from REQUEST where Date_Req=:DATE_REQ and Date_Ver=:DATE_VER and common='+' "
        "and LTYPE=:LTYPE and LPU=:LPU"));
    bindVersion(statement, version);
    const db::Dataset rows = statement.open();
    // Only the first matching summary is used.
    if (rows.isEmpty())
        return std::nullopt;
    Existing existing;
    existing.id = rows.value(0, 0).toLongLong();
    // The state is taken from whether the DEPCHANGED and ACCEPTDATE values are valid.
    existing.approved = rows.value(0, 1).isValid();
    existing.accepted = rows.value(0, 2).isValid();
    return existing;
}

bool SummaryRequest::confirmExisting(const Existing& existing, const QString& sourceName)
{
    // The existing summary is selected first, so the list shows it even when a refusal follows.
    select(existing.id);
    if (existing.approved)
        throw core::AppError(
            QStringLiteral("Эту заявку редактировать нельзя, так как она уже была утверждена Департаментом!"));
    if (existing.accepted)
        throw core::AppError(
            QStringLiteral("Эту заявку редактировать нельзя, так как она уже была принята к рассмотрению Департаментом!"));
    // True only when the user presses Ok, which is also the default button.
    return m_context.prompts.ask(kQuestionTitle,
                                 QStringLiteral("Для этого ЛПУ уже уже сформирована итоговая заявка для источника финансирования ")
                                     + quoted(sourceName) + u'.' + QStringLiteral("\r\nСформировать итоговую заявку заново?"),
                                 core::PromptIcon::Question, core::PromptButton::Ok | core::PromptButton::Cancel,
                                 core::PromptButton::Ok)
        == core::PromptButton::Ok;
}

bool SummaryRequest::confirmEmptySummary(const QString& sourceName)
{
    return m_context.prompts.askYesNo(
        QStringLiteral("Для этого ЛПУ врачами не введено ни одной заявки для источника финансирования ") + quoted(sourceName)
        + u'.' + QStringLiteral("\r\nСформировать итоговую заявку пустой?"),
        core::PromptButton::No, kQuestionTitle);
}

QVector<SummaryRequest::Total> SummaryRequest::readTotals(const Version& version)
{
    // Sums quantities per medicine over the department requests. The left join leaves CHANGEDATE
    // null for a medicine that is not in the allowed list of that period, version and source, and
    // such a medicine reads as not allowed.
    db::Statement statement(m_context.database, QStringLiteral(
        "select REQUEST_LS.REQID, sum(REQUEST_LS.KO) KO, REQLIST.CHANGEDATE, count(REQUEST_LS.REQID) countLS "
        "from REQUEST_LS join REQUEST on (REQUEST.ID=REQUEST_LS.REQUESTID) "
        "left outer join REQLIST on (REQLIST.REQID=REQUEST_LS.REQID and REQLIST.Date_Req=REQUEST.Date_Req "
        "and REQLIST.Date_Ver=REQUEST.Date_Ver and REQLIST.LTYPE=REQUEST.LTYPE) "
        "where ") + kDepartmentRequests + QStringLiteral(" group by REQUEST_LS.REQID, REQLIST.CHANGEDATE"));
    bindVersion(statement, version);
    const db::Dataset rows = statement.open();
    QVector<Total> totals;
    totals.reserve(rows.rowCount());
    for (int row = 0; row < rows.rowCount(); ++row)
        totals.append({rows.value(row, 0).toLongLong(), rows.value(row, 1), rows.value(row, 2).isValid()});
    return totals;
}

void SummaryRequest::refuseMedicinesOutsideTheList(const Version& version, const QVector<Total>& totals)
{
    db::Statement statement(m_context.database, QStringLiteral(
        "select REQUEST.ID, REQUEST.USERID from REQUEST_LS join REQUEST on (REQUEST.ID=REQUEST_LS.REQUESTID) "
        "where REQUEST_LS.REQID=:REQID and ") + kDepartmentRequests + QStringLiteral(" and REQUEST_LS.KO>0"));
    // The statement is prepared once and rebound for each medicine that is not allowed; allowed
    // medicines are skipped.
    for (const Total& total : totals) {
        if (total.allowed)
            continue;
        bindVersion(statement, version);
        statement.setInt(QStringLiteral("REQID"), total.medicine);
        const db::Dataset holders = statement.open();
        if (holders.isEmpty())
            continue;  // nobody asks for it any more: it is left out of the summary
        // The first request that still asks for the medicine is selected, and its author is named
        // in the message.
        select(holders.value(0, 0).toLongLong());
        throw core::AppError(QStringLiteral("В заявке обнаружено ЛС, которое отсутствует в допустимых на этот период (у пользователя ")
                             + quoted(holders.value(0, 1).toString()) + QStringLiteral(")!")
                             + QStringLiteral("\r\nСледует перенести количество этого заявленного ЛС на другую строку для допустимого ЛС."));
    }
}

qint64 SummaryRequest::write(const Version& version, const std::optional<Existing>& existing,
                             const QVector<Total>& totals)
{
    core::BusyCursor busy(m_context.prompts);
    db::TransactionGuard guard(m_context.database.transaction());
    qint64 id = 0;
    // Forming again deletes only the lines and keeps the REQUEST row, so its name, author and
    // state stay as they were.
    if (existing) {
        id = existing->id;
        db::Statement clear(m_context.database, QStringLiteral("delete from Request_LS where RequestID=:ID"));
        clear.setInt(QStringLiteral("ID"), id).execute();
    } else {
        id = insertRequest(version);
    }

    // The reference check runs once per write, not once per line.
    const bool combinedAllowed = combinedReasonAllowed(m_context.database);
    // The department lines of one medicine with a quantity, whose reasons are merged.
    db::Statement lines(m_context.database, QStringLiteral(
        "select REQUEST_LS.KO, REQUEST_LS.REASON from REQUEST_LS join REQUEST on (REQUEST.ID=REQUEST_LS.REQUESTID) "
        "where REQUEST_LS.REQID=:REQID and ") + kDepartmentRequests + QStringLiteral(" and REQUEST_LS.KO<>0"));
    db::Statement insert(m_context.database, QStringLiteral(
        "insert into REQUEST_LS(REQUESTID, REQID, KO, REASON) values(:REQUESTID, :REQID, :KO, :REASON)"));
    for (const Total& total : totals) {
        // A total that is not allowed reaches this point only when no department line still has a
        // positive quantity for it.
        if (!total.allowed)
            continue;  // outside the allowed list and asked for by nobody (checked before)
        const QVariant reason = mergedReason(lines, version, total, combinedAllowed);
        insert.bind({{QStringLiteral("REQUESTID"), id},
                     {QStringLiteral("REQID"), total.medicine},
                     {QStringLiteral("KO"), total.quantity},
                     {QStringLiteral("REASON"), reason}});
        insert.execute();
    }

    // The journal entry is written only for a new summary, inside the transaction, so it is
    // committed together with the lines.
    if (!existing)
        core::writeJournal(m_context.database, m_context.state.userName,
                           {QStringLiteral("I"), QStringLiteral("REQUEST"), QString::number(id),
                            QStringLiteral("Добавление итоговой заявки"), std::nullopt});
    // Commit comes last: an exception thrown before it leaves the guard uncommitted.
    guard.commit();
    return id;
}

qint64 SummaryRequest::insertRequest(const Version& version)
{
    // COMMON is written as the literal '+', which makes the new row a summary.
    db::Statement insert(m_context.database, QStringLiteral(
        "insert into REQUEST(id, name, date_req, date_ver, ltype, userid, common, LPU) "
        "values(:ID, :name, :DATE_REQ, :DATE_VER, :LTYPE, :USERID, '+', :LPU)"));
    // bindVersion fills the dates, source and institution; the name and author are bound next; the
    // id is set by the callback on each attempt.
    bindVersion(insert, version);
    insert.bind({{QStringLiteral("NAME"), version.name}, {QStringLiteral("USERID"), m_context.state.userName}});
    // A number another workstation took meanwhile: the next free one, without a word.
    return core::insertUnderFreshKey(m_context.database, QStringLiteral("ID"), QStringLiteral("REQUEST"),
                                     core::nextKey(m_context.database, QStringLiteral("ID"), QStringLiteral("REQUEST")),
                                     [&insert](qint64 id) { insert.setInt(QStringLiteral("ID"), id).execute(); });
}

QVariant SummaryRequest::mergedReason(db::Statement& lines, const Version& version, const Total& total,
                                      bool combinedAllowed)
{
    // A total that rounds to zero gets a null reason without a query.
    if (roundsToZero(total.quantity))
        return {};
    bindVersion(lines, version);
    lines.setInt(QStringLiteral("REQID"), total.medicine);
    const db::Dataset rows = lines.open();
    QVector<Reason> reasons;
    reasons.reserve(rows.rowCount());
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QVariant reason = rows.value(row, 1);
        // A line without a reason becomes none, and mergeReasons then returns none for the whole
        // medicine.
        reasons.append(reason.isValid() ? Reason(reason.toInt()) : std::nullopt);
    }
    const Reason merged = mergeReasons(reasons, combinedAllowed);
    return merged ? QVariant(*merged) : QVariant();
}

void SummaryRequest::select(qint64 requestId)
{
    // Without a callback, selecting a request does nothing.
    if (m_selectRequest)
        m_selectRequest(requestId);
}

}  // namespace requests

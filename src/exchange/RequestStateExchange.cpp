/*
 * Polls the Department for the state of each sent summary of an institution and writes it back to
 * table REQUEST. sentSummaries reads all sent common requests first. exchange then calls
 * GetReqState for one version, chooses which state change to apply, and commits with retention
 * twice: after the state step and after any reload. VisaExchange then runs for the same version.
 * Each state change also writes a journal entry, and every update goes through execForVersion so
 * that it reaches all requests of the version at once.
 */
#include "exchange/RequestStateExchange.h"

#include "core/Journal.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "exchange/AcceptedReqCall.h"
#include "exchange/ApprovedCopies.h"
#include "exchange/ExchangeProgress.h"
#include "exchange/ServiceCall.h"
#include "exchange/ServiceSession.h"
#include "exchange/VisaExchange.h"
#include "requests/RequestNames.h"

namespace exchange {
namespace {

const QString kApprovedCopyPrefix = QStringLiteral("Утверждённая ");

// A null date-time column becomes an invalid QDateTime, the empty value SentSummary uses, so a
// state that was never set compares as absent rather than as some moment.
QDateTime storedMoment(const db::Dataset& rows, int row, const QString& column)
{
    const QVariant value = rows.value(row, column);
    return value.isNull() ? QDateTime() : value.toDateTime();
}

}  // namespace

QDateTime reportedMoment(const pugi::xml_node& state, const QString& field)
{
    const std::optional<QString> text = nonEmptyText(state, field);
    if (!text)
        return {};
    const QDateTime moment = parseServiceDateTime(*text);
    if (!moment.isValid())
        raiseStructureError(QStringLiteral("Неправильная дата ReqState\\%1: \"%2\"").arg(field, *text));
    return moment;
}

RequestStateExchange::RequestStateExchange(ServiceSession& session, const core::SettingsList& settings)
    : m_session(session), m_settings(settings)
{
}

QVector<SentSummary> RequestStateExchange::sentSummaries(const QString& lpu)
{
    // Only common requests (COMMON='+') that were already sent (TS_SEND set) for the institution
    // are followed; the version's institution is taken from the row's own LPU column.
    db::Statement select(m_session.database,
                         QStringLiteral("select * from REQUEST where COMMON='+' and (TS_SEND is not null) and (LPU=:LPU)"));
    select.setText(QStringLiteral("LPU"), lpu);
    const db::Dataset rows = select.open();
    QVector<SentSummary> summaries;
    for (int row = 0; row < rows.rowCount(); ++row) {
        SentSummary summary;
        summary.id = rows.value(row, QStringLiteral("ID")).toLongLong();
        summary.version = {rows.value(row, QStringLiteral("DATE_REQ")).toDate(), rows.value(row, QStringLiteral("DATE_VER")).toDate(),
                           rows.value(row, QStringLiteral("LTYPE")).toString(), rows.value(row, QStringLiteral("LPU")).toString()};
        summary.rejectDate = storedMoment(rows, row, QStringLiteral("REJECTDATE"));
        summary.acceptDate = storedMoment(rows, row, QStringLiteral("ACCEPTDATE"));
        summary.depChanged = storedMoment(rows, row, QStringLiteral("DEPCHANGED"));
        summaries.append(summary);
    }
    return summaries;
}

void RequestStateExchange::run(const QString& lpu)
{
    m_session.steps.begin(QStringLiteral("Получаем статусы заявок"));
    for (const SentSummary& summary : sentSummaries(lpu))
        exchange(summary);
}

void RequestStateExchange::exchange(const SentSummary& summary)
{
    m_session.steps.begin(QStringLiteral("Получаем статусы заявок"));
    // The version's dates, source and institution, with the password, form the call's parameters;
    // the result must contain ReqState or the summary fails with a structure error.
    const ServiceCall call(m_session.transport, QStringLiteral("GetReqState"), summary.version.parameters(m_session.password));
    const pugi::xml_node state = findChildNode(call.result(), QStringLiteral("ReqState"));
    if (!state)
        raiseStructureError(QStringLiteral("Не найден элемент ReqState"));
    const QDateTime accepted = reportedMoment(state, QStringLiteral("AcceptDate"));
    const QDateTime rejected = reportedMoment(state, QStringLiteral("RejectDate"));
    const QDateTime approved = reportedMoment(state, QStringLiteral("DepChanged"));

    // A reported rejection wins over any acceptance or approval in the same answer: in that branch
    // the reported approval is ignored and nothing is reloaded.
    bool reload = false;
    if (rejected.isValid()) {
        // A new or different rejection moment is journaled and recorded; when the same rejection
        // is already stored, it only clears an acceptance or approval stored alongside it, and
        // otherwise nothing changes.
        if (!summary.rejectDate.isValid() || summary.rejectDate != rejected)
            reject(summary, rejected, nonEmptyText(state, QStringLiteral("RejectText")).value_or(QString()));
        else if (summary.acceptDate.isValid() || summary.depChanged.isValid())
            clearForRejection(summary, rejected);
    } else {
        QDateTime storedApproval = summary.depChanged;
        if (accepted.isValid() && summary.acceptDate != accepted) {
            accept(summary, accepted);
            // The acceptance took the approval back: a reported approval is loaded again now,
            // not one update later.
            storedApproval = QDateTime();
        }
        // Reload when an approval is reported and either none is stored or the stored one is
        // older: a stored approval at 10:00 against a reported one at 12:00 reloads, while equal
        // moments do not.
        reload = approved.isValid() && (!storedApproval.isValid() || storedApproval < approved);
    }
    // The state change is committed before the approved lines are fetched, so a failure during the
    // reload or the visas does not undo it.
    m_session.database.transaction().commitRetaining();

    if (reload) {
        m_session.steps.begin(QStringLiteral("Загружаем утверждённую заявку"));
        loadApproved(summary, approved);
    }
    m_session.database.transaction().commitRetaining();

    VisaExchange(m_session).run(summary.id, summary.version);
}

void RequestStateExchange::reject(const SentSummary& summary, const QDateTime& rejected, const QString& reason)
{
    db::Database& database = m_session.database;
    // The rejection is journaled with the Department's moment, then stored as a REQFILES row
    // flagged REJECT='+' that carries the refusal text.
    core::writeJournal(database, m_session.userName,
                       {QStringLiteral("R"), QStringLiteral("REQUEST"), QString::number(summary.id),
                        QStringLiteral("Заявка отклонена"), rejected});
    // The new row's id is one past the largest id in REQFILES.
    const qint64 id = db::Statement(database, QStringLiteral("select max(ID) from REQFILES")).scalar().toLongLong() + 1;
    db::Statement record(database, QStringLiteral(
        "insert into REQFILES(ID,DATE_REQ,DATE_VER,LTYPE,LPU_ID,REJECT,TEXT,CHANGEDATE) "
        "values(:ID,:DATE_REQ,:DATE_VER,:LTYPE,:LPU,'+',:TEXT,:CHANGEDATE)"));
    summary.version.bind(record);
    record.bind({{QStringLiteral("ID"), id}, {QStringLiteral("TEXT"), reason}, {QStringLiteral("CHANGEDATE"), rejected}});
    record.execute();
    clearForRejection(summary, rejected);
}

void RequestStateExchange::clearForRejection(const SentSummary& summary, const QDateTime& rejected)
{
    // The version's approved copies are removed, and ACCEPTDATE and DEPCHANGED are set to null
    // while REJECTDATE takes the reported moment.
    ApprovedCopies(m_session.database).removeAll(summary.version);
    execForVersion(QStringLiteral("update REQUEST set ACCEPTDATE=null, DEPCHANGED=null, REJECTDATE=:REJECTDATE "),
                   summary.version, QStringLiteral("REJECTDATE"), rejected);
}

void RequestStateExchange::accept(const SentSummary& summary, const QDateTime& accepted)
{
    // Approved copies exist only when an approval was stored, so they are removed only then; the
    // removal is committed before the journal entry and the update.
    if (summary.depChanged.isValid())
        ApprovedCopies(m_session.database).removeAll(summary.version);
    m_session.database.transaction().commitRetaining();
    core::writeJournal(m_session.database, m_session.userName,
                       {QStringLiteral("A"), QStringLiteral("REQUEST"), QString::number(summary.id),
                        QStringLiteral("Заявка принята к рассмотрению"), accepted});
    // Acceptance clears any rejection and approval, which is why exchange treats the stored
    // approval as gone afterwards.
    execForVersion(QStringLiteral("update REQUEST set REJECTDATE=null, DEPCHANGED=null, ACCEPTDATE=:ACCEPTDATE "),
                   summary.version, QStringLiteral("ACCEPTDATE"), accepted);
}

void RequestStateExchange::loadApproved(const SentSummary& summary, const QDateTime& approved)
{
    const QVector<ApprovedLine> lines = fetchApprovedLines(m_session.transport, summary.version, m_session.password);
    // An approval without lines is not loaded; the next update asks again.
    if (lines.isEmpty())
        return;
    // The version's existing copies are replaced, not added to: they are removed before the new
    // lines are inserted under a default name built from the version's dates.
    ApprovedCopies copies(m_session.database);
    copies.removeAll(summary.version);
    const QString name = requests::defaultRequestName(m_settings, kApprovedCopyPrefix, summary.version.dateReq,
                                                      summary.version.dateVer);
    copies.insert(summary.version, name, m_session.userName, lines);
    core::writeJournal(m_session.database, m_session.userName,
                       {QStringLiteral("S"), QStringLiteral("REQUEST"), QString::number(summary.id),
                        QStringLiteral("Заявка утверждена"), approved});
    execForVersion(QStringLiteral("update REQUEST set REJECTDATE=null, DEPCHANGED=:DEPCHANGED "), summary.version,
                   QStringLiteral("DEPCHANGED"), approved);
}

void RequestStateExchange::execForVersion(const QString& sql, const RequestVersion& version, const QString& timeParameter,
                                          const QDateTime& time)
{
    // Each caller's SQL ends with a space so that the version condition can be appended, and the
    // update reaches every request of the version; an empty parameter name binds no time.
    db::Statement statement(m_session.database, sql + RequestVersion::condition());
    version.bind(statement);
    if (!timeParameter.isEmpty())
        statement.setDateTime(timeParameter, time);
    statement.execute();
}

}  // namespace exchange

/*
 * Creates, copies and deletes requests on the shared connection. create and copy may first run the
 * reference update, then askTarget asks for the period and version, and findRequest looks for a
 * duplicate. Only after every question is answered does a busy cursor and a transaction guard wrap
 * the writes. Each command writes its journal line inside the same transaction before commit, so
 * the data and its journal line are committed together.
 */
#include "requests/RequestCommands.h"

#include "core/FreshKey.h"
#include "core/BusyCursor.h"
#include "core/FinanceSources.h"
#include "core/Journal.h"
#include "core/Prompts.h"
#include "core/RunState.h"
#include "core/TextServices.h"
#include "db/Statement.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "requests/ActualPeriods.h"
#include "requests/RequestDialogs.h"
#include "requests/RequestNames.h"

namespace requests {
namespace {

using core::quoted;

// JOURNAL.OBJID holds 50 characters: a deleted request is named there by the start of its name.
constexpr int kJournalObjectIdLength = 50;

}  // namespace

QString sourceName(const QString& code)
{
    // An unknown code is returned as it stands, so a message still names something.
    const core::FinanceSource* source = core::findFinanceSource(code);
    return source ? source->name : code;
}

RequestCommands::RequestCommands(RequestContext context, RequestDialogs& dialogs, ReferenceUpdate update,
                                 bool updateFirst)
    : m_context(context), m_dialogs(dialogs), m_update(std::move(update)), m_updateFirst(updateFirst)
{
}

std::optional<qint64> RequestCommands::create()
{
    // The update runs before any dialog, and it runs even when the user then cancels.
    if (m_updateFirst)
        updateReferencesBeforeCreation(m_update);
    // No source is preselected. The returned number becomes the string code that askTarget and the
    // SQL use; the SQL turns it back with toInt.
    const int code = m_dialogs.chooseSource(QStringLiteral("Вводить заявку для источника финансирования"), {});
    if (code == 0)
        return std::nullopt;
    const std::optional<Target> target = askTarget(QString::number(code));
    if (!target)
        return std::nullopt;
    // Only rows whose COMMON is not '+' count as duplicates, matched on period, version, user,
    // source and institution. The error carries the found id so the list can move to it.
    if (const std::optional<qint64> existing = findRequest(*target, QStringLiteral("common<>'+'")))
        throw RequestExistsError(*existing, QStringLiteral("Для этого пользователя уже добавлена заявка для источника "
                                                           "финансирования ")
                                                + quoted(sourceName(target->source)) + u'.');

    // The cursor and the transaction start after the last dialog, so no transaction stays open
    // while the user is deciding.
    core::BusyCursor busy(m_context.prompts);
    db::TransactionGuard transaction(m_context.database.transaction());
    const qint64 id = insertRequest(*target);
    // Non-deleted medicines (DEL '-') of the list for the same period, version and source.
    const db::Dataset medicines = [&] {
        db::Statement list(m_context.database, QStringLiteral(
            "select REQID from REQLIST where DEL='-' and Date_Req=:DATE_REQ and Date_Ver=:DATE_VER and LTYPE=:LTYPE"));
        list.bind({{QStringLiteral("DATE_REQ"), target->period}, {QStringLiteral("DATE_VER"), target->version},
                   {QStringLiteral("LTYPE"), target->source.toInt()}});
        return list.open();
    }();
    db::Statement line(m_context.database, QStringLiteral("insert into REQUEST_LS(REQUESTID, REQID) values(:REQUESTID, :REQID)"));
    // Only REQUESTID and REQID are written, so each line starts without a quantity or reason. An
    // empty list gives a request with no lines, not an error.
    for (int row = 0; row < medicines.rowCount(); ++row)
        line.bind({{QStringLiteral("REQUESTID"), id}, {QStringLiteral("REQID"), medicines.value(row, 0)}}).execute();
    // The journal line is written before commit, so an error drops it together with the request.
    journalAdded(id);
    transaction.commit();
    return id;
}

std::optional<qint64> RequestCommands::copy(const RequestRow& selected)
{
    if (m_updateFirst)
        updateReferencesBeforeCreation(m_update);
    // The dialog starts from the selected request's source, so the copy stays within that source
    // unless the dialog returns another code.
    const std::optional<Target> target = askTarget(selected.ltype);
    if (!target)
        return std::nullopt;
    // Here only COMMON '-' rows count. When the match is the selected request itself, replacing it
    // would delete the lines that copyLines then reads from, leaving nothing to copy; that is why
    // it is refused.
    const std::optional<qint64> existing = findRequest(*target, QStringLiteral("COMMON='-'"));
    if (existing && *existing == selected.id)
        throw core::AppError(QStringLiteral("Эта заявка является исходной для копирования!"));
    // Any other match is replaced only after the user confirms; anything but Ok returns nothing
    // and writes nothing.
    if (existing) {
        const core::PromptButton answer = m_context.prompts.ask(
            QStringLiteral("Запрос"),
            QStringLiteral("Для этого пользователя уже добавлена заявка для источника финансирования ")
                + quoted(sourceName(target->source)) + QStringLiteral(".\r\nЗаменить заявку?"),
            core::PromptIcon::Question, core::PromptButton::Ok | core::PromptButton::Cancel, core::PromptButton::Ok);
        if (answer != core::PromptButton::Ok)
            return std::nullopt;
    }

    core::BusyCursor busy(m_context.prompts);
    db::TransactionGuard transaction(m_context.database.transaction());
    qint64 id = 0;
    if (existing) {
        // A replaced request keeps its row, name included; only its lines are new.
        id = *existing;
        // The old lines are deleted first, so copyLines inserts into an empty request and no
        // medicine appears twice.
        db::Statement(m_context.database, QStringLiteral("delete from Request_LS where RequestID=:ID"))
            .bind(QStringLiteral("ID"), id)
            .execute();
    } else {
        id = insertRequest(*target);
    }
    copyLines(selected.id, id, *target);
    journalAdded(id);
    transaction.commit();
    return id;
}

bool RequestCommands::remove(const RequestRow& selected)
{
    // The refusals are checked in the order approved, accepted, sent, rejected summary, so a
    // request in several states gets the first matching message. A rejected request that is not a
    // summary can still be deleted.
    if (selected.isApproved())
        throw core::AppError(QStringLiteral("Эту заявку удалить нельзя, так как она уже была утверждена Департаментом!"));
    if (selected.isAccepted())
        throw core::AppError(QStringLiteral("Эту заявку удалить нельзя, так как она уже была принята Департаментом!"));
    if (selected.isSent())
        throw core::AppError(QStringLiteral("Эту заявку удалить нельзя, так как она уже была отправлена в Департамент!"));
    if (selected.isRejected() && selected.isSummary())
        throw core::AppError(QStringLiteral(
            "Эту заявку удалить нельзя, так как она уже была рассмотрена и отклонена Департаментом!\r\nВы может "
            "сформировать итоговую заявку заново или скопировать данные с другой заявки."));
    const core::PromptButton answer = m_context.prompts.ask(
        QStringLiteral("Подтверждение удаления"), QStringLiteral("Удалить заявку вместе со всеми ее лекарствами?"),
        core::PromptIcon::Warning, core::PromptButton::Ok | core::PromptButton::Cancel, core::PromptButton::Ok);
    if (answer != core::PromptButton::Ok)
        return false;

    core::BusyCursor busy(m_context.prompts);
    db::TransactionGuard transaction(m_context.database.transaction());
    // The lines go before the request row that they reference.
    db::Statement(m_context.database, QStringLiteral("delete from Request_LS where RequestID=:ID"))
        .bind(QStringLiteral("ID"), selected.id)
        .execute();
    db::Statement(m_context.database, QStringLiteral("delete from Request where ID=:ID"))
        .bind(QStringLiteral("ID"), selected.id)
        .execute();
    // Operation 'D' with the name, cut to its first 50 characters, in place of the id. For
    // example, a 70-character name is stored as its first 50. There is no text and no extra value.
    core::writeJournal(m_context.database, m_context.state.userName,
                       {QStringLiteral("D"), QStringLiteral("REQUEST"), selected.name.left(kJournalObjectIdLength),
                        QVariant(), std::nullopt});
    transaction.commit();
    return true;
}

// The source must have at least one period and one version. An empty period list means new
// requests are closed for the source, and an empty version list means no actuality date has been
// set. The dialog is prefilled with the last entry of each list, and the default name is built
// from those two dates.
std::optional<RequestCommands::Target> RequestCommands::askTarget(const QString& source)
{
    const ActualPeriods periods = ActualPeriods::forSource(m_context.settings, source);
    if (periods.periods().isEmpty())
        throw core::AppError(QStringLiteral(
            "На данный момент Департаментом запрещено вводить новые заявки для этого источника финансирования!"));
    if (periods.versions().isEmpty())
        throw core::AppError(QStringLiteral("Департамент не установил дату актуальности для источника финансирования ")
                             + quoted(sourceName(source)));
    NewRequestValues values;
    values.periodsText = periods.periodsText();
    values.versionsText = periods.versionsText();
    values.dateReq = periods.periods().last();
    values.dateVer = periods.versions().last();
    values.name = defaultRequestName(m_context.settings, {}, fromIsoDate(values.dateReq), fromIsoDate(values.dateVer));
    values.sourceCode = source;
    values.userName = m_context.state.userName;
    if (!m_dialogs.inputRequest(values))
        return std::nullopt;
    // The dialog hands the dates back as ISO text; they are parsed here, and the source is the
    // dialog's final code.
    return Target{values.sourceCode, fromIsoDate(values.dateReq), fromIsoDate(values.dateVer), values.name};
}

// commonCondition is appended as SQL text, so the callers pass fixed conditions, while every other
// criterion is bound. An invalid value from scalar means no row matched and becomes nullopt.
std::optional<qint64> RequestCommands::findRequest(const Target& target, const QString& commonCondition)
{
    db::Statement statement(m_context.database,
                            QStringLiteral("select ID from REQUEST where Date_Req=:DATE_REQ and Date_Ver=:DATE_VER and "
                                           "userid=:USERID and LTYPE=:LTYPE and LPU=:LPU and ")
                                + commonCondition);
    statement.bind({{QStringLiteral("DATE_REQ"), target.period},
                    {QStringLiteral("DATE_VER"), target.version},
                    {QStringLiteral("USERID"), m_context.state.userName},
                    {QStringLiteral("LTYPE"), target.source.toInt()},
                    {QStringLiteral("LPU"), m_context.state.institutionId}});
    const QVariant id = statement.scalar();
    return id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
}

// The statement is prepared with every field except ID. insertUnderFreshKey starts from nextKey
// and hands each key it uses to the lambda, so only the ID binding changes between attempts.
// COMMON is always '-'.
qint64 RequestCommands::insertRequest(const Target& target)
{
    // Two workstations that take the same number at once: the second takes the next free one
    // without a word (the user has nothing to do about a number).
    db::Statement insert(m_context.database, QStringLiteral(
        "insert into REQUEST(id, name, date_req, date_ver, ltype, userid, common, LPU) "
        "values(:ID, :NAME, :DATE_REQ, :DATE_VER, :LTYPE, :USERID, '-', :LPU)"));
    insert.bind({{QStringLiteral("NAME"), target.name},
                 {QStringLiteral("DATE_REQ"), target.period},
                 {QStringLiteral("DATE_VER"), target.version},
                 {QStringLiteral("LTYPE"), target.source.toInt()},
                 {QStringLiteral("USERID"), m_context.state.userName},
                 {QStringLiteral("LPU"), m_context.state.institutionId}});
    return core::insertUnderFreshKey(m_context.database, QStringLiteral("ID"), QStringLiteral("REQUEST"),
                                     core::nextKey(m_context.database, QStringLiteral("ID"), QStringLiteral("REQUEST")),
                                     [&insert](qint64 id) { insert.setInt(QStringLiteral("ID"), id).execute(); });
}

// Two passes through one prepared insert. For example, an old request with A (KO 5) and C (KO 3),
// and a new list of A and B, gives A 5 with its old reason and B with null KO and REASON. C keeps
// 3 without a reason when the new list has no row for it.
void RequestCommands::copyLines(qint64 from, qint64 to, const Target& target)
{
    db::Database& database = m_context.database;
    // Every medicine of the new list, with the old line's quantity and reason when it had one.
    db::Statement allowed(database, QStringLiteral(
        "select L.REQID, O.KO, O.REASON from REQLIST L left join REQUEST_LS O on (O.REQUESTID=:OLD_ID and "
        "O.REQID=L.REQID) where L.DEL='-' and L.Date_Req=:DATE_REQ and L.Date_Ver=:DATE_VER and L.LTYPE=:LTYPE"));
    allowed.bind({{QStringLiteral("OLD_ID"), from},
                  {QStringLiteral("DATE_REQ"), target.period},
                  {QStringLiteral("DATE_VER"), target.version},
                  {QStringLiteral("LTYPE"), target.source.toInt()}});
    const db::Dataset lines = allowed.open();
    // Medicines the new list dropped keep their positive quantities, without a reason, until
    // the user moves them and removes the line.
    db::Statement dropped(database, QStringLiteral(
        "select REQUEST_LS.REQID, REQUEST_LS.KO from REQUEST_LS join REQUEST on (REQUEST.ID=REQUEST_LS.REQUESTID) "
        "left outer join REQLIST on (REQLIST.REQID=REQUEST_LS.REQID and REQLIST.Date_Req=:DATE_REQ and "
        "REQLIST.Date_Ver=:DATE_VER and REQLIST.LTYPE=REQUEST.LTYPE) where REQUEST_LS.KO>0 and REQLIST.CHANGEDATE is "
        "null and REQUEST.ID=:OLD_ID"));
    dropped.bind({{QStringLiteral("DATE_REQ"), target.period},
                  {QStringLiteral("DATE_VER"), target.version},
                  {QStringLiteral("OLD_ID"), from}});
    const db::Dataset carried = dropped.open();

    db::Statement insert(database, QStringLiteral(
        "insert into REQUEST_LS(REQUESTID, REQID, KO, REASON) values(:REQUESTID, :REQID, :KO, :REASON)"));
    for (int row = 0; row < lines.rowCount(); ++row)
        insert.bind({{QStringLiteral("REQUESTID"), to},
                     {QStringLiteral("REQID"), lines.value(row, 0)},
                     {QStringLiteral("KO"), lines.value(row, 1)},
                     {QStringLiteral("REASON"), lines.value(row, 2)}})
            .execute();
    for (int row = 0; row < carried.rowCount(); ++row)
        insert.bind({{QStringLiteral("REQUESTID"), to},
                     {QStringLiteral("REQID"), carried.value(row, 0)},
                     {QStringLiteral("KO"), carried.value(row, 1)},
                     {QStringLiteral("REASON"), QVariant()}})
            .execute();
}

// Operation 'I' with the id as OBJID. RequestHistory finds these lines by joining JOURNAL.OBJID to
// REQUEST.ID.
void RequestCommands::journalAdded(qint64 id)
{
    core::writeJournal(m_context.database, m_context.state.userName,
                       {QStringLiteral("I"), QStringLiteral("REQUEST"), QString::number(id),
                        QStringLiteral("Добавление заявки"), std::nullopt});
}

}  // namespace requests

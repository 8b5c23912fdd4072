/*
 * Drives the card of one treatment scheme of a person, a WREG_LS row. openNew, openCopy or
 * openEdit prepares the record and the card's own state, which the other methods read, so one of
 * them must come first. The lookups (presences, medicines, closing reasons) feed the card's
 * choices, and choosePresence ties the record to a presence and remembers that presence's source.
 * save runs its refusals and questions in a fixed order: it returns nullopt when the user declines
 * and throws AppError when a rule fails, then writes the row and a journal entry through write.
 */
#include "register/SchemeCard.h"

#include "core/AppError.h"
#include "core/Clock.h"
#include "core/Journal.h"
#include "core/Prompts.h"
#include "core/RunState.h"
#include "db/Statement.h"
#include "register/CardWriting.h"
#include "register/PrescriptionCount.h"
#include "register/PresenceRules.h"

#include <cmath>

namespace beneficiaries {

using namespace cardwriting;

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
// Yes, No and Cancel together. The callers treat only Yes as going on, so No and Cancel both stop
// the save.
const core::PromptButtons kYesNoCancel =
    (core::PromptButton::Yes | core::PromptButton::No) | int(core::PromptButton::Cancel);

// An invalid or null value becomes nullopt rather than 0, so an empty quantity stays distinct from
// a zero one.
std::optional<double> numberOf(const QVariant& value)
{
    return value.isValid() && !value.isNull() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

// Column 0 of each row is the key and column 1 the shown text, so every lookup statement must
// select them in that order.
core::grid::LookupList lookupOf(const db::Dataset& rows)
{
    core::grid::LookupList list;
    for (int row = 0; row < rows.rowCount(); ++row)
        list.append(rows.value(row, 0), rows.value(row, 1).toString());
    return list;
}

// The quantity of packs as stored: two decimals.
bool nothingIssued(const std::optional<double>& issued)
{
    // Rounds to hundredths before comparing: 0.004 rounds to 0 and counts as nothing issued, while
    // 0.006 rounds to 0.01 and counts as issued. An absent quantity counts as nothing.
    return !issued || std::abs(std::round(*issued * 100.0) / 100.0) < 0.001;
}

}  // namespace

SchemeCard::SchemeCard(db::Database& database, core::Prompts& prompts, const core::RunState& state)
    : m_database(database), m_prompts(prompts), m_state(state)
{
}

// Sets m_minimumStart to today minus kNewSchemeDaysBack, the earliest start earlyStartMessage
// accepts. An idpreg of 0 means no presence is chosen yet, so record.idpreg stays empty and
// checkBeforeWriting refuses the save until choosePresence fills it.
SchemeRecord SchemeCard::openNew(qint64 idp, int presenceSource, qint64 idpreg, int idreg)
{
    m_idp = idp;
    m_isNew = true;
    m_minimumStart = core::today().addDays(-kNewSchemeDaysBack);
    SchemeRecord record;
    record.idp = idp;
    record.ltype = presenceSource;
    record.idreg = idreg;
    if (idpreg != 0)
        record.idpreg = idpreg;
    return record;
}

SchemeRecord SchemeCard::openCopy(qint64 idp, int presenceSource, qint64 idpreg, int idreg, qint64 sourceIdl)
{
    // openNew runs first so the card counts as new; the source's presence, register and financing
    // source then replace the ones passed in.
    SchemeRecord record = openNew(idp, presenceSource, idpreg, idreg);
    // Throws AppError when the source scheme is deleted or gone, before any field is copied.
    const SchemeRecord source = fromRow(sourceIdl);
    record.idpreg = source.idpreg;
    record.medicine = source.medicine;
    record.month = source.month;
    record.untilYearEnd = source.untilYearEnd;
    record.idreg = source.idreg;
    record.ltype = source.ltype;
    record.daily = source.daily;
    record.unit = source.unit;
    record.twelveMonths = source.twelveMonths;
    record.yearNew = source.yearNew;
    record.createReason = source.createReason;
    // Start and end, actuality and the closing reason are the new scheme's own; an actual scheme
    // has issued nothing yet.
    return record;
}

SchemeRecord SchemeCard::openEdit(qint64 idl)
{
    SchemeRecord record = fromRow(idl);
    m_idp = record.idp;
    m_isNew = false;
    // Only new schemes have an earliest start, so an edited scheme never gets the early-start
    // message.
    m_minimumStart.reset();
    // save asks about prescriptions only when a scheme opened without an end is given one now.
    m_hadNoEnd = !record.end.isValid();
    // registerChangeAccepted compares the register at save time with this one to decide whether to
    // ask.
    m_openedRegister = record.idreg;
    // A stored scheme without a presence gets one looked up by its register, source and period.
    if (!record.idpreg)
        findPresenceOfOldScheme(record);
    return record;
}

SchemeRecord SchemeCard::fromRow(qint64 idl) const
{
    db::Statement statement(m_database, QStringLiteral("select * from WREG_LS where IDL=:IDL and DEL<>'+'"));
    const db::Dataset rows = statement.bind(QStringLiteral("IDL"), idl).open();
    // A row marked deleted counts as missing, so a scheme deleted by another user is reported the
    // same way as one that no longer exists.
    if (rows.isEmpty())
        throw core::AppError(QStringLiteral("Схема лечения не найдена: возможно, её запись изменена другим пользователем."));
    auto value = [&rows](const char* field) { return rows.value(0, QString::fromLatin1(field)); };
    SchemeRecord record;
    record.idl = idl;
    record.idp = value("IDP").toLongLong();
    record.medicine = value("IDLS").toLongLong();
    record.idreg = value("IDREG").toInt();
    // A null IDPREG or REASONCLOSE leaves the optional empty instead of storing 0.
    if (!value("IDPREG").isNull() && value("IDPREG").isValid())
        record.idpreg = value("IDPREG").toLongLong();
    record.ltype = value("LTYPE").toInt();
    record.start = value("DATEADDEDIT").toDate();
    // TOPICAL is trimmed first, so a padded "+" still counts as actual; any other text is not
    // actual.
    record.actual = trimmedText(value("TOPICAL")) == QLatin1String("+");
    record.end = value("DATE_E").toDate();
    if (!value("REASONCLOSE").isNull() && value("REASONCLOSE").isValid())
        record.closeReason = value("REASONCLOSE").toInt();
    record.daily = numberOf(value("KOLDAY"));
    record.month = numberOf(value("KOLMONTH"));
    record.untilYearEnd = numberOf(value("KOLHALFYEAR"));
    record.twelveMonths = numberOf(value("KOLLSNEW"));
    record.issuedLastYear = numberOf(value("KOLLAST"));
    record.createReason = value("REASONCREATE");
    record.unit = value("EDIZM");
    record.yearNew = value("YEARNEW");
    return record;
}

// Finds the live presences of the same person, register and source whose period covers the
// scheme's: begun on or before its start, and open or ending on or after its end. If exactly one
// matches, it is bound and the presence choice is switched off. If several match, presences() is
// limited to this register so the user picks among them. If none matches, the record has no
// presence and the save later stops at "Не выбран регистр!".
void SchemeCard::findPresenceOfOldScheme(SchemeRecord& record)
{
    db::Statement statement(m_database, QStringLiteral(
        "select distinct WREG_PEOPLEREG.IDPREG IDPREG, WREG_PEOPLEREG.IDREG IDREG from WREG_PEOPLEREG left join WREG_SP_REG "
        "on WREG_SP_REG.IDREG=WREG_PEOPLEREG.IDREG where WREG_PEOPLEREG.DEL<>'+' and WREG_PEOPLEREG.IDP=:IDP and "
        "WREG_PEOPLEREG.IDREG=:IDREG and WREG_PEOPLEREG.DATE_B<=:DATE_B and ((WREG_PEOPLEREG.DATE_E is null) or "
        "(WREG_PEOPLEREG.DATE_E>=:DATE_E)) and WREG_PEOPLEREG.LTYPE=:LTYPE order by WREG_PEOPLEREG.idpreg"));
    statement.bind({{QStringLiteral("IDP"), record.idp}, {QStringLiteral("IDREG"), record.idreg},
                    {QStringLiteral("DATE_B"), dateOrNull(record.start)}, {QStringLiteral("DATE_E"), dateOrNull(record.end)},
                    {QStringLiteral("LTYPE"), record.ltype}});
    const db::Dataset candidates = statement.open();
    if (candidates.rowCount() == 1) {
        record.idpreg = candidates.value(0, 0).toLongLong();
        m_presenceChoiceEnabled = false;
    } else if (candidates.rowCount() > 1) {
        m_registerLimit = record.idreg;
    }
}

bool SchemeCard::twelveMonthsEditable(const SchemeRecord& record) const
{
    // An edited scheme that started in an earlier year, or has no valid start, keeps its
    // twelve-month quantity fixed.
    return m_isNew || (record.start.isValid() && record.start.year() == core::today().year());
}

int SchemeCard::shownSource(const SchemeRecord& record) const
{
    // A source chosen through choosePresence is shown even before an edited record takes it, which
    // happens only in registerChangeAccepted.
    return m_chosenSource.value_or(record.ltype);
}

QVector<SchemePresence> SchemeCard::presences() const
{
    // A presence without a diagnosis (the federal benefit register) is still named.
    QString sql = QStringLiteral(
        "select distinct WREG_PEOPLEREG.IDPREG, WREG_SP_REG.NAMEREG||' '||coalesce(WREG_PEOPLEREG.MKB, '')||' '||"
        "WREG_PEOPLEREG.DATE_B||'-'||(CASE WHEN WREG_PEOPLEREG.DATE_E is NULL THEN '...' ELSE WREG_PEOPLEREG.DATE_E END) "
        "NAMEREG, WREG_PEOPLEREG.IDREG IDREG from WREG_PEOPLEREG left join WREG_SP_REG on "
        "WREG_SP_REG.IDREG=WREG_PEOPLEREG.IDREG where WREG_PEOPLEREG.DEL<>'+' and WREG_PEOPLEREG.IDP=:IDP and "
        "WREG_PEOPLEREG.DATE_B<=:TODAY and ((WREG_PEOPLEREG.DATE_E is null) or "
        "(WREG_PEOPLEREG.DATE_E>:TODAY)) ");
    // m_registerLimit is set only when an old scheme matched several presences; it keeps the
    // choice within the scheme's register.
    if (m_registerLimit)
        sql += QStringLiteral("and WREG_PEOPLEREG.IDREG=:IDREG");
    db::Statement statement(m_database, sql);
    // Only presences open today are offered: begun on or before today, and without an end or
    // ending after today. A presence that ends today is already left out.
    statement.bind({{QStringLiteral("IDP"), m_idp}, {QStringLiteral("TODAY"), core::today()}});
    if (m_registerLimit)
        statement.bind(QStringLiteral("IDREG"), *m_registerLimit);
    const db::Dataset rows = statement.open();
    QVector<SchemePresence> presences;
    for (int row = 0; row < rows.rowCount(); ++row)
        presences.append({rows.value(row, 0).toLongLong(), rows.value(row, 2).toInt(), rows.value(row, 1).toString()});
    return presences;
}

core::grid::LookupList SchemeCard::medicines(int ltype, qint64 ownMedicine) const
{
    // The first branch adds the scheme's own medicine by ID, even if it is deleted or no longer on
    // the list. The second takes the live medicines of the source's newest list, the rows with the
    // latest date_ver and the latest date_req for that source. union drops the duplicate when the
    // own medicine is in both.
    db::Statement statement(m_database, QStringLiteral(
        "select ID, NAME from SP_REQ where ID=:ID union select SP_REQ.ID, SP_REQ.NAME from SP_REQ join reqlist on "
        "reqlist.reqid=sp_req.id and reqlist.del<>'+' and sp_req.del<>'+' and reqlist.ltype=:ltype and "
        "reqlist.date_ver=(select max(r.date_ver) from reqlist r where r.del<>'+' and  r.ltype=:ltype) and "
        "reqlist.date_req=(select max(r.date_req) from reqlist r where r.del<>'+' and  r.ltype=:ltype) order by 2"));
    // A zero medicine is bound as null, and ID=null matches no row, so a new scheme sees only the
    // current list.
    statement.bind({{QStringLiteral("ID"), ownMedicine != 0 ? QVariant(ownMedicine) : QVariant()},
                    {QStringLiteral("ltype"), ltype}});
    return lookupOf(statement.open());
}

core::grid::LookupList SchemeCard::closingReasons() const
{
    // Only live reasons, in key order.
    db::Statement statement(m_database, QStringLiteral("select ID, NAME from SP_REQREASON where DEL<>'+' order by ID"));
    return lookupOf(statement.open());
}

int SchemeCard::personSource() const
{
    db::Statement statement(m_database, QStringLiteral("select ltype from WREG_PEOPLE where IDP=:IDP and DEL<>'+'"));
    // The person's financing source, passed to derivedSource together with the presence's
    // register.
    return statement.bind(QStringLiteral("IDP"), m_idp).scalar().toInt();
}

void SchemeCard::choosePresence(SchemeRecord& record, qint64 idpreg)
{
    db::Statement statement(m_database,
                            QStringLiteral("select IDREG,LTYPE from WREG_PEOPLEREG where IDPREG=:IDPREG and DEL<>'+'"));
    const db::Dataset rows = statement.bind(QStringLiteral("IDPREG"), idpreg).open();
    // A presence deleted since the list was read leaves the record and the chosen source
    // unchanged.
    if (rows.isEmpty())
        return;
    const int idreg = rows.value(0, 0).toInt();
    m_chosenSource = derivedSource(idreg, personSource());
    record.idpreg = idpreg;
    record.idreg = idreg;
    // A new scheme belongs to its presence's source at once; an edited one only once the user
    // agrees to move it to the other register.
    if (m_isNew)
        record.ltype = *m_chosenSource;
}

void SchemeCard::setActual(SchemeRecord& record, bool actual)
{
    record.actual = actual;
    // Clearing actuality keeps any end, closing reason and issued quantity the user entered.
    if (!actual)
        return;
    // Making a scheme actual drops the end, closing reason and issued quantity, and
    // checkBeforeWriting then accepts it without a closing reason.
    record.end = QDate();
    record.closeReason.reset();
    record.issuedLastYear.reset();
}

std::optional<QString> SchemeCard::earlyStartMessage(const QDate& start) const
{
    // Only a new or copied card has m_minimumStart. An edit or an empty start gives no message,
    // and a start on the earliest day itself is accepted.
    if (!m_minimumStart || !start.isValid() || start >= *m_minimumStart)
        return std::nullopt;
    return QStringLiteral("Дата начала схемы лечения ") + start.toString(kDateFormat) + QStringLiteral(" раньше допустимой даты ")
           + m_minimumStart->toString(kDateFormat);
}

// The order matters. For actual schemes, exact duplicates are refused and the same international
// name is asked about. Then come the register change, the presence check and the ending question,
// and last the required fields, so a question may come before a missing field is reported.
std::optional<qint64> SchemeCard::save(SchemeRecord& record)
{
    if (record.actual) {
        refuseExactDuplicate(record);
        if (!sameInternationalNameAccepted(record))
            return std::nullopt;
    }
    if (!registerChangeAccepted(record))
        return std::nullopt;
    if (record.actual)
        refuseWithoutPresence(record);
    if (m_hadNoEnd && record.end.isValid() && !endingAccepted(record))
        return std::nullopt;
    checkBeforeWriting(record);
    const bool isNew = record.idl == 0;
    SchemeRecord saved = record;  // a failed save leaves the card's record as it was
    // When write throws, saved is dropped and a new record keeps idl 0, so a retry inserts again
    // rather than updating.
    saveInOneStep(m_database, [&] { write(saved, isNew); });
    record = saved;
    // The new key for an insert, the same key for an edit.
    return record.idl;
}

void SchemeCard::refuseExactDuplicate(const SchemeRecord& record) const
{
    // The daily dose is compared with "=" as well: schemes without one are never the same.
    db::Statement statement(m_database, QStringLiteral(
        "select WREG_LS.IDL from WREG_LS where IDP=:IDP and del<>'+' and topical='+' and IDREG=:IDREG and LTYPE=:LTYPE  "
        "and IDLS=:IDLS and KOLMONTH=:KOLMONTH and KOLHALFYEAR=:KOLHALFYEAR and KOLLSNEW=:KOLLSNEW and KOLDAY=:KOLDAY "
        "and WREG_LS.IDL<>:IDL"));
    // Only live actual schemes of the same person, register, source and medicine are compared. For
    // a new scheme idl is 0, so IDL<>:IDL excludes no stored scheme; for an edit it keeps the
    // scheme from matching itself.
    statement.bind({{QStringLiteral("IDP"), record.idp}, {QStringLiteral("IDREG"), record.idreg},
                    {QStringLiteral("LTYPE"), record.ltype}, {QStringLiteral("IDLS"), record.medicine},
                    {QStringLiteral("KOLMONTH"), numberOrNull(record.month)},
                    {QStringLiteral("KOLHALFYEAR"), numberOrNull(record.untilYearEnd)},
                    {QStringLiteral("KOLLSNEW"), numberOrNull(record.twelveMonths)},
                    {QStringLiteral("KOLDAY"), numberOrNull(record.daily)}, {QStringLiteral("IDL"), record.idl}});
    if (statement.scalar().isValid())
        throw core::AppError(QStringLiteral("Дублирование: такая схема лечения уже присутствует для пациента!"));
}

bool SchemeCard::sameInternationalNameAccepted(const SchemeRecord& record) const
{
    // Looks across every register and source of the person for any other live actual scheme whose
    // medicine has the same c_mnn. A medicine without c_mnn compares as null and matches none, so
    // no question is asked.
    db::Statement statement(m_database, QStringLiteral(
        "select WREG_LS.IDL from WREG_LS where IDP=:IDP and del<>'+' and topical='+'  and (select first 1 c_mnn from "
        "sp_Req where id=wreg_ls.idls and del<>'+')=(select first 1 c_mnn from sp_Req where id=:IDLS and del<>'+') "
        " and WREG_LS.IDL<>:IDL"));
    statement.bind({{QStringLiteral("IDP"), record.idp}, {QStringLiteral("IDLS"), record.medicine},
                    {QStringLiteral("IDL"), record.idl}});
    if (!statement.scalar().isValid())
        return true;
    // The user's answer decides; declining stops the save before anything else is checked.
    return m_prompts.confirm(QStringLiteral("Дублирование: существует схема лечения с таким МНН для пациента!\r\nПродолжить?"));
}

bool SchemeCard::registerChangeAccepted(SchemeRecord& record) const
{
    // New schemes, and edits that kept their register, pass without a question.
    if (m_isNew || record.idreg == m_openedRegister)
        return true;
    const core::PromptButton answer =
        m_prompts.ask(QStringLiteral("Запрос"), QStringLiteral("Изменить регистр для схемы лечения?"), core::PromptIcon::Question,
                      kYesNoCancel, core::PromptButton::Yes);
    if (answer != core::PromptButton::Yes)
        return false;
    // The deferred source from choosePresence is applied only here, once the user agrees.
    if (m_chosenSource)
        record.ltype = *m_chosenSource;
    return true;
}

void SchemeCard::refuseWithoutPresence(const SchemeRecord& record) const
{
    // Without a start date there is no period to hold: the required fields say what is missing.
    if (!record.start.isValid())
        return;
    // A scheme without an end must be held by a presence that is still open today: a presence
    // that ended cannot carry it, however early it began.
    db::Statement statement(m_database, QStringLiteral(
        "select WREG_PEOPLEREG.IDPREG from WREG_PEOPLEREG where del<>'+' and IDP=:IDP and LTYPE=:LTYPE  and IDREG=:IDREG "
        "and DATE_B<=:DATE_B and ((DATE_E is null) or (DATE_E>:DATE_E))"));
    // For a scheme from 01.02 to 30.06, a presence from 01.01 to 30.06 does not hold it, since its
    // end must be later than the scheme's. One ending 01.07, or an open one, does hold it.
    statement.bind({{QStringLiteral("IDP"), record.idp}, {QStringLiteral("LTYPE"), record.ltype},
                    {QStringLiteral("IDREG"), record.idreg}, {QStringLiteral("DATE_B"), record.start},
                    {QStringLiteral("DATE_E"), record.end.isValid() ? record.end : core::today()}});
    if (!statement.scalar().isValid())
        throw core::AppError(QStringLiteral("Внимание: отсутствует актуальная запись в регистре для схемы лечения!"));
}

bool SchemeCard::endingAccepted(const SchemeRecord& record) const
{
    if (record.medicine == 0)
        return true;  // the required fields refuse the scheme first
    // A database without the monitoring program's tables has no prescriptions to ask about.
    const std::optional<bool> written = prescriptionsWritten(m_database, record.idp, record.medicine, record.end);
    // No question is needed when prescriptionsWritten gives no answer, or when prescriptions were
    // written and a quantity was issued. Otherwise the user is asked either about prescriptions
    // written without an issued quantity or about none written at all.
    if (!written || (*written && !nothingIssued(record.issuedLastYear)))
        return true;
    const QString text = *written
        ? QStringLiteral("За текущий год по схеме лечения были выписаны рецепты. Следует указать выданное количество препарата. "
                         "Продолжить сохранение схемы лечения?")
        : QStringLiteral("За текущий год по схеме лечения не было выписано ни одного рецепта. Сохранить схему лечения?");
    // Only Yes goes on; No and Cancel both stop the save.
    return m_prompts.ask(QStringLiteral("Запрос"), text, core::PromptIcon::Question,
                         kYesNoCancel, core::PromptButton::Yes)
           == core::PromptButton::Yes;
}

void SchemeCard::checkBeforeWriting(const SchemeRecord& record) const
{
    // A closed scheme needs both an end and a closing reason, while an actual one needs neither.
    // The daily dose is not required.
    const bool closingGiven = record.actual || (record.end.isValid() && record.closeReason);
    if (record.medicine == 0 || !record.month || !closingGiven || !record.twelveMonths || !record.untilYearEnd
        || !record.start.isValid())
        throw core::AppError(QStringLiteral("Не заполнено одно из обязательных полей!"));
    // Checked after the required fields, so a card missing both reports the fields first.
    if (!record.idpreg)
        throw core::AppError(QStringLiteral("Не выбран регистр!"));
    if (const std::optional<QString> early = earlyStartMessage(record.start))
        throw core::AppError(*early);
}

void SchemeCard::write(SchemeRecord& record, bool isNew)
{
    // The key is taken before the statement so it can be bound; executeInsert's result then
    // becomes the record's key.
    if (isNew)
        record.idl = nextKey(m_database, QStringLiteral("IDL"), QStringLiteral("WREG_LS"));
    // A copy keeps the unit and year the source scheme carried over from the previous program.
    db::Statement statement(m_database, isNew
        ? QStringLiteral("insert into WREG_LS (IDLS, KOLMONTH, KOLHALFYEAR, IDP, IDL, IDREG, DATEADDEDIT, LTYPE, TOPICAL, "
                         "KOLDAY, KOLLSNEW, USERID, DATE_E, IDPREG, KOLLAST, REASONCREATE, REASONCLOSE, EDIZM, YEARNEW) "
                         "values (:IDLS, :KOLMONTH, :KOLHALFYEAR, :IDP, :IDL, :IDREG, :DATEADDEDIT, :LTYPE, :TOPICAL, "
                         ":KOLDAY, :KOLLSNEW, :USERID, :DATE_E, :IDPREG, :KOLLAST, :REASONCREATE, :REASONCLOSE, :EDIZM, "
                         ":YEARNEW)")
        : QStringLiteral("update WREG_LS set IDREG=:IDREG, IDLS=:IDLS, KOLMONTH=:KOLMONTH, KOLHALFYEAR=:KOLHALFYEAR, "
                         "DATEADDEDIT=:DATEADDEDIT, TOPICAL=:TOPICAL, KOLDAY=:KOLDAY, KOLLSNEW=:KOLLSNEW, USERID=:USERID, "
                         "DATE_E=:DATE_E, LTYPE=:LTYPE, IDPREG=:IDPREG, KOLLAST=:KOLLAST, REASONCREATE=:REASONCREATE, "
                         "REASONCLOSE=:REASONCLOSE where  IDL=:IDL"));
    // IDL is bound for both statements; the update uses it in its where clause.
    statement.bind({{QStringLiteral("IDREG"), record.idreg}, {QStringLiteral("IDLS"), record.medicine},
                    {QStringLiteral("KOLMONTH"), numberOrNull(record.month)},
                    {QStringLiteral("KOLHALFYEAR"), numberOrNull(record.untilYearEnd)},
                    {QStringLiteral("DATEADDEDIT"), dateOrNull(record.start)},
                    {QStringLiteral("TOPICAL"), record.actual ? QStringLiteral("+") : QStringLiteral("-")},
                    {QStringLiteral("KOLDAY"), numberOrNull(record.daily)},
                    {QStringLiteral("KOLLSNEW"), numberOrNull(record.twelveMonths)},
                    {QStringLiteral("USERID"), m_state.userName}, {QStringLiteral("DATE_E"), dateOrNull(record.end)},
                    {QStringLiteral("LTYPE"), record.ltype},
                    {QStringLiteral("IDPREG"), record.idpreg ? QVariant(*record.idpreg) : QVariant()},
                    {QStringLiteral("KOLLAST"), numberOrNull(record.issuedLastYear)},
                    {QStringLiteral("REASONCREATE"), record.createReason},
                    {QStringLiteral("REASONCLOSE"), record.closeReason ? QVariant(*record.closeReason) : QVariant()},
                    {QStringLiteral("IDL"), record.idl}});
    // IDP, EDIZM and YEARNEW are bound only for inserts, so an update leaves the person, unit and
    // year as stored.
    if (isNew) {
        statement.bind({{QStringLiteral("IDP"), record.idp}, {QStringLiteral("EDIZM"), record.unit},
                        {QStringLiteral("YEARNEW"), record.yearNew}});
        record.idl = executeInsert(m_database, statement, QStringLiteral("IDL"), QStringLiteral("WREG_LS"), record.idl);
    } else {
        statement.execute();
    }
    // An update that touched no row means the scheme's row is gone. The exception stops write
    // before the journal entry, and save's record stays as it was.
    if (!isNew && statement.rowsAffected() == 0)
        throw core::AppError(QStringLiteral("Схема лечения не найдена: возможно, её запись изменена другим пользователем."));
    // The journal entry names the person (objId is IDP), not the scheme; its text adds the person,
    // register and source keys.
    core::JournalEntry entry;
    entry.oper = isNew ? QStringLiteral("I") : QStringLiteral("E");
    entry.obj = QStringLiteral("WREG_LS");
    entry.objId = QString::number(record.idp);
    entry.descr = (isNew ? QStringLiteral("Регистр: добавлена схема лечения ") : QStringLiteral("Регистр: изменена схема лечения "))
                  + QString::number(record.idp) + u' ' + QString::number(record.idreg) + u' ' + QString::number(record.ltype);
    core::writeJournal(m_database, m_state.userName, entry);
}

}  // namespace beneficiaries

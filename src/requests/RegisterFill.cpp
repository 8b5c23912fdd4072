/*
 * Fills a request's quantities from the register in two steps. `confirm` runs the edit checks and
 * then asks the user. `write` then rewrites REQUEST_LS inside one transaction. It zeroes every
 * line of the request, reads the remaining demand per medicine, adds each nonzero amount to that
 * medicine's line, journals the fill and commits.
 */
#include "requests/RegisterFill.h"

#include "core/Journal.h"
#include "core/Prompts.h"
#include "core/RunState.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "requests/EditGuard.h"
#include "requests/RegisterDemandQuery.h"
#include "requests/RequestRow.h"

namespace requests {
namespace {

bool isZero(const QVariant& amount)
{
    // Null and zero sums are skipped, so they cost no update.
    return amount.isNull() || amount.toDouble() == 0;
}

}  // namespace

RegisterFill::RegisterFill(RequestContext context) : m_context(context) {}

bool RegisterFill::confirm(const RequestRow& request)
{
    if (!checkRequestEdit(m_context, &request))
        return false;
    // No is the default button, since the fill wipes the current quantities.
    return m_context.prompts.askYesNo(
        QStringLiteral("Заполнить текущую заявку по данным регистра?\r\nТекущие данные будут удалены."),
        core::PromptButton::No, QStringLiteral("Запрос"));
}

void RegisterFill::write(const RequestRow& request)
{
    db::Database& database = m_context.database;
    // The year of the period start sets YEAR and LASTDATE: dateReq 2025-01-01 gives 2025 and
    // 2025-12-31.
    const int year = request.dateReq.year();
    // The commit comes last, after the journal line, so the zeroing, the additions and the journal
    // entry are committed together.
    db::TransactionGuard guard(database.transaction());

    // Zeroing first is needed because the lines only get KO added. A medicine with no demand row
    // ends at 0 instead of keeping its old quantity.
    db::Statement clear(database, QStringLiteral("update REQUEST_LS set KO=0 where REQUESTID=:REQUESTID"));
    clear.setInt(QStringLiteral("REQUESTID"), request.id).execute();

    db::Statement demand(database, remainingDemandSql());
    // The institution bound is the user's, from the run state, not the request's lpu field.
    demand.bind({{QStringLiteral("LPU"), m_context.state.institutionId},
                 {QStringLiteral("LTYPE"), request.ltype.toInt()},
                 {QStringLiteral("YEAR"), year},
                 {QStringLiteral("LASTDATE"), QDate(year, 12, 31)},
                 {QStringLiteral("REQUESTID"), request.id}});
    const db::Dataset amounts = demand.open();

    // A medicine may come twice (its demand and its earlier approval): the amounts add up.
    db::Statement add(database,
                      QStringLiteral("update REQUEST_LS set KO=KO+:KO where REQUESTID=:REQUESTID and REQID=:REQID"));
    for (int row = 0; row < amounts.rowCount(); ++row) {
        const QVariant amount = amounts.value(row, QStringLiteral("SUMKOL"));
        if (isZero(amount))
            continue;
        add.bind({{QStringLiteral("KO"), amount},
                  {QStringLiteral("REQUESTID"), request.id},
                  {QStringLiteral("REQID"), amounts.value(row, QStringLiteral("REQID"))}});
        // An update adds only to a line the request already has; a medicine without a REQUEST_LS
        // line in this request changes no row.
        add.execute();
    }

    // The journal records the fill against the request's id, as user-entered action "E" on
    // REQUEST.
    core::writeJournal(database, m_context.state.userName,
                       {QStringLiteral("E"), QStringLiteral("REQUEST"), QString::number(request.id),
                        QStringLiteral("Заявка заполнена по данным регистра"), std::nullopt});
    guard.commit();
}

}  // namespace requests

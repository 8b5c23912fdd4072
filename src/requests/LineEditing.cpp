/*
 * Two edits of a request's lines: storing one line's reason and deleting one line of Request_LS.
 * Both go through `core::execSql` on the context's database. `saveLineReason` uses the count of
 * changed rows to notice a line that is already gone. `removeLine` refuses with an AppError in a
 * set order (period start, version, allowed list). Only then does it ask about a nonzero quantity,
 * and it deletes last.
 */
#include "requests/LineEditing.h"

#include "core/AppError.h"
#include "core/BusyCursor.h"
#include "core/DbServices.h"
#include "core/Prompts.h"
#include "requests/ActualPeriods.h"
#include "requests/RequestLinesQuery.h"
#include "requests/RequestRow.h"

namespace requests {

void saveLineReason(const RequestContext& context, qint64 requestId, qint64 reqId, const QVariant& reason)
{
    // The statement comes from `updateLineSql`; the line is found by the old request id and
    // medicine id, and the result is the number of rows changed.
    const qint64 changed = core::execSql(context.database, updateLineSql(),
                                         {{QStringLiteral("REASON"), reason},
                                          {QStringLiteral("OLD_REQID"), reqId},
                                          {QStringLiteral("OLD_REQUESTID"), requestId}},
                                         true);
    // The grid still shows a line that another workstation removed (with its request, or by
    // "Удалить ЛС"): the user must not take the choice for saved.
    if (changed == 0)
        throw core::AppError(QStringLiteral("Обоснование не сохранено: это лекарственное средство или вся заявка удалены "
                                            "на другом рабочем месте. Обновите список заявок."));
}

bool removeLine(const RequestContext& context, const RequestRow& request, const LineToRemove& line)
{
    // These are the same date checks as `checkRequestEdit`, with removal wording; both dates are
    // shown in the short format here.
    const ActualPeriods periods = ActualPeriods::forSource(context.settings, request.ltype);
    if (!periods.hasPeriod(request.dateReq))
        throw core::AppError(QStringLiteral("Нельзя удалять ЛС из этой заявки, так как дата начала периода этой заявки "
                                            "\"%1\" не соответствует актуальным датам периода \"%2\", установленным "
                                            "Департаментом!")
                                 .arg(shortDate(request.dateReq), periods.periodsText()));
    if (!periods.hasVersion(request.dateVer))
        throw core::AppError(QStringLiteral("Нельзя удалять ЛС из этой заявки, так как дата актуальности этой заявки "
                                            "\"%1\" не соответствует актуальным датам \"%2\", установленным Департаментом!")
                                 .arg(shortDate(request.dateVer), periods.versionsText()));
    // Tested after the dates, so a medicine still in the allowed list in a closed period gets the
    // date message.
    if (line.inAllowedList)
        throw core::AppError(QStringLiteral("Удалить можно только ЛС, которого нет в актуальном списке ЛС заявки!"));
    // Only a positive quantity asks: a line with quantity 0 is deleted straight away.
    if (line.quantity > 0) {
        const core::PromptButton answer = context.prompts.ask(
            QStringLiteral("Запрос"),
            QStringLiteral("У этого ЛС ненулевое количество. Вы уверены, что хотите его удалить?\r\n(Возможно, сначала "
                           "нужно перенести это количество в другую строку заявки?)"),
            core::PromptIcon::Question, core::PromptButton::Ok | core::PromptButton::Cancel, core::PromptButton::Ok);
        if (answer != core::PromptButton::Ok)
            return false;
    }
    // The busy cursor is set only after the question, so it covers just the delete.
    core::BusyCursor busy(context.prompts);
    // The count of deleted rows is not checked: a line another workstation already removed still
    // returns true.
    core::execSql(context.database, QStringLiteral("delete from Request_LS where REQUESTID=:REQUESTID and REQID=:REQID"),
                  {{QStringLiteral("REQUESTID"), request.id}, {QStringLiteral("REQID"), line.reqId}}, true);
    return true;
}

}  // namespace requests

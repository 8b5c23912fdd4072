/*
 * Decides whether a request line may be changed, checking in a fixed order: the Department's
 * approval, its acceptance, the source's actual period starts and versions, and then whether the
 * user must confirm. The hard refusals throw an AppError. For the confirmations, the user's yes/no
 * answer becomes the result. The REQUEST lookup for a summary runs only for a non-summary request
 * that is either unsent or rejected after sending.
 */
#include "requests/EditGuard.h"

#include "core/AppError.h"
#include "core/Prompts.h"
#include "db/Statement.h"
#include "requests/ActualPeriods.h"
#include "requests/RequestRow.h"

namespace requests {
namespace {

bool confirm(const RequestContext& context, const QString& question)
{
    return context.prompts.askYesNo(question);
}

// Looks for any REQUEST row with common='+' and the same period start, version, source and
// institution. Only whether the scalar came back valid counts, not the ID it holds.
bool summaryExists(const RequestContext& context, const RequestRow& request)
{
    db::Statement statement(context.database, QStringLiteral(
        "select ID from REQUEST where common='+' and Date_Req=:DATE_REQ and Date_Ver=:DATE_VER and LTYPE=:LTYPE and "
        "LPU=:LPU"));
    statement.bind({{QStringLiteral("DATE_REQ"), request.dateReq},
                    {QStringLiteral("DATE_VER"), request.dateVer},
                    {QStringLiteral("LTYPE"), request.ltype.toInt()},
                    {QStringLiteral("LPU"), request.lpu}});
    return statement.scalar().isValid();
}

}  // namespace

bool checkRequestEdit(const RequestContext& context, const RequestRow* request)
{
    if (!request)
        return true;
    // Approval is tested before acceptance, so a request with both flags gets the approval
    // message.
    if (request->isApproved())
        throw core::AppError(QStringLiteral("Эту заявку редактировать нельзя, так как она уже была утверждена Департаментом!"));
    if (request->isAccepted())
        throw core::AppError(
            QStringLiteral("Эту заявку редактировать нельзя, так как она уже была принята к рассмотрению Департаментом!"));
    // The actual dates are taken for the request's own source (ltype), so two sources can have
    // different actual periods.
    const ActualPeriods periods = ActualPeriods::forSource(context.settings, request->ltype);
    if (!periods.hasPeriod(request->dateReq))
        throw core::AppError(QStringLiteral("Нельзя изменять эту заявку, так как дата начала периода этой заявки \"%1\" не "
                                            "соответствует актуальным датам периода \"%2\", установленным Департаментом!")
                                 .arg(isoDate(request->dateReq), periods.periodsText()));
    if (!periods.hasVersion(request->dateVer))
        throw core::AppError(QStringLiteral("Нельзя изменять эту заявку, так как дата актуальности этой заявки \"%1\" не "
                                            "соответствует актуальным датам \"%2\", установленным Департаментом!")
                                 .arg(shortDate(request->dateVer), periods.versionsText()));
    // A rejection answers the sending: the request is being prepared again, no need to ask.
    if (request->isSent() && !request->isRejectedAfterSending())
        return confirm(context, QStringLiteral("Эта заявка уже была отправлена в Департамент. Вы уверены, что хотите ее изменить?"));
    // A summary is never asked about itself; only a department request that some summary of the
    // same keys counts is asked about.
    if (!request->isSummary() && summaryExists(context, *request))
        return confirm(context,
                       QStringLiteral("По этой заявке уже была сформирована итоговая. Вы уверены, что хотите ее изменить?"));
    return true;
}

}  // namespace requests

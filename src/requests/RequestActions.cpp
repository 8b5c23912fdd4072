/*
 * Maps the window's inputs to command states. Each ActionState pairs "enabled" with "visible", and
 * the role "a" alone decides the visibility of most service commands. narrowByRequest then refines
 * history and attachments for the selected line. Nothing here reads the database.
 */
#include "requests/RequestActions.h"

#include "requests/RequestRow.h"

namespace requests {

RequestActions actionStates(const ActionInputs& in)
{
    const bool admin = in.role == QLatin1String("a");
    const bool listed = !in.empty;
    const bool writable = !in.readOnly;
    const bool creatable = in.institutionKnown && writable;
    // Upload and the summary share the rule of the reference update, so all three switch together
    // when the tick changes, and all of them close on an empty list.
    const bool exchanging = listed && exchangeCommandsEnabled(in.referenceUpdatesOff, in.readOnly);
    RequestActions a;
    a.print = {listed, true};
    a.del = {listed && writable, true};
    a.journal = {listed, admin};
    a.attach = {listed && writable, admin};
    a.newRequest = {creatable, true};
    a.copy = {creatable && listed, true};
    a.loadAccepted = {creatable, admin};
    a.upload = {exchanging, admin};
    a.common = {exchanging, admin};
    a.calcByReg = {creatable, true};
    // Transfer to monitoring is always enabled but shown only to an administrator on a writable
    // database.
    a.loadReq = {true, admin && writable};
    a.changeBase = {true, admin};
    a.params = {true, admin};
    a.serviceMenu = {true, admin};
    a.references = {admin, admin};
    a.openRegister = {true, in.registerAccess};
    return a;
}

RequestNarrowing narrowByRequest(const RequestRow* request, bool readOnly)
{
    RequestNarrowing result;
    if (!request)
        return result;
    // A summary that is neither sent nor approved also qualifies; a department request never does,
    // whatever its state.
    const bool summaryToSend = request->isSummary() && (request->isSent() || !request->isApproved());
    result.journalEnabled = summaryToSend;
    result.attachEnabled = summaryToSend && !readOnly;
    return result;
}

bool exchangeCommandsEnabled(bool referenceUpdatesOff, bool readOnly)
{
    return !referenceUpdatesOff && !readOnly;
}

}  // namespace requests

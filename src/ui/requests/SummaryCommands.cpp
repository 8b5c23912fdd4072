/*
 * Holds two commands for the requests window. One builds a summary request through
 * requests::SummaryRequest and, when that yields an id, reopens the list with that id selected.
 * The other opens the history dialog for the request currently selected. Both read the selection
 * from the window at the moment they are called.
 */
#include "ui/requests/SummaryCommands.h"

#include "core/DataModule.h"
#include "requests/RequestHistory.h"
#include "requests/RequestRow.h"
#include "requests/SummaryRequest.h"
#include "ui/requests/RequestHistoryDialog.h"
#include "ui/requests/RequestsWindow.h"
#include "ui/widgets/DataGrid.h"

namespace ui {

std::optional<qint64> formSummary(RequestsWindow& main, requests::RequestDialogs& dialogs)
{
    requests::SummaryRequest summary(main.context(), dialogs, main.referenceUpdate(),
                                     [&main](qint64 id) { main.selectRequest(id); });
    const std::optional<qint64> id = summary.formSummary(main.currentRequest());
    // Only a formed summary reopens the list; with no id the list is left as it was.
    if (id)
        main.reopenRequests(*id);
    return id;
}

void showRequestHistory(RequestsWindow& main, reports::OfficeDocumentOpener& opener)
{
    const std::optional<requests::RequestRow> request = main.currentRequest();
    if (!request)
        return;
    db::Database& database = main.module().database();
    RequestHistoryDialog::execute(database, main.module().prompts(), opener, request->id,
                        requests::RequestHistory::heading(database, request->id), &main);
}

}  // namespace ui

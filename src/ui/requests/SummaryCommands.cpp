#include "ui/requests/SummaryCommands.h"

#include "core/DataModule.h"
#include "requests/RequestHistory.h"
#include "requests/RequestRow.h"
#include "requests/SummaryRequest.h"
#include "ui/requests/TfmJournal.h"
#include "ui/requests/TfmMain.h"
#include "ui/widgets/DataGrid.h"

namespace ui {

std::optional<qint64> aCommonExecute(TfmMain& main, requests::RequestDialogs& dialogs)
{
    requests::SummaryRequest summary(main.context(), dialogs, main.referenceUpdate(),
                                     [&main](qint64 id) { main.gRequest->goToId(id); });
    const std::optional<qint64> id = summary.aCommonExecute(main.currentRequest());
    if (id)
        main.reopenRequests(*id);
    return id;
}

void aJournalExecute(TfmMain& main, reports::OfficeDocumentOpener& opener)
{
    const std::optional<requests::RequestRow> request = main.currentRequest();
    if (!request)
        return;
    db::Database& database = main.module().database();
    TfmJournal::execute(database, main.module().prompts(), opener, request->id,
                        requests::RequestHistory::heading(database, request->id), &main);
}

}  // namespace ui

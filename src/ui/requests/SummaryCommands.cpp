#include "ui/requests/SummaryCommands.h"

#include "core/DataModule.h"
#include "requests/RequestHistory.h"
#include "requests/RequestRow.h"
#include "ui/requests/TfmJournal.h"
#include "ui/requests/TfmMain.h"
#include "ui/widgets/DataGrid.h"

namespace ui {

std::optional<qint64> aCommonExecute(TfmMain& main, const SummaryDialogs& dialogs)
{
    requests::SummaryRequestHooks hooks;
    hooks.referenceUpdate = main.referenceUpdate();
    if (dialogs.chooseSource)
        hooks.chooseSource = [&main, choose = dialogs.chooseSource](const QString& prompt) { return choose(&main, prompt); };
    if (dialogs.editSummary)
        hooks.editSummary = [&main, edit = dialogs.editSummary](requests::SummaryDialogValues& values) {
            return edit(&main, values);
        };
    hooks.selectRequest = [&main](qint64 id) { main.gRequest->goToId(id); };

    requests::SummaryRequest summary(main.context(), std::move(hooks));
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

void installSummaryCommands(TfmMain& main, SummaryDialogs dialogs, std::shared_ptr<reports::OfficeDocumentOpener> opener)
{
    main.setCommand(QStringLiteral("aCommon"), [&main, dialogs = std::move(dialogs)] { aCommonExecute(main, dialogs); });
    main.setCommand(QStringLiteral("aJournal"), [&main, opener = std::move(opener)] { aJournalExecute(main, *opener); });
}

}  // namespace ui

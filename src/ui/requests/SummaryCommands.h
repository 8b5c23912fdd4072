#pragma once

#include "requests/SummaryRequest.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace reports {
class OfficeDocumentOpener;
}

namespace ui {

class TfmMain;

// The dialogs the summary request asks through.
struct SummaryDialogs {
    // The financing-source choice: the chosen source's code, 0 when cancelled.
    std::function<int(QWidget* parent, const QString& prompt)> chooseSource;
    // The new-request dialog in summary mode; false when cancelled.
    std::function<bool(QWidget* parent, requests::SummaryDialogValues& values)> editSummary;
};

// "Итоговая заявка по ЛПУ" (aCommon) in the requests window: forms the summary of the chosen
// source and period and shows it selected in the reopened list. Returns its id when formed.
std::optional<qint64> aCommonExecute(TfmMain& main, const SummaryDialogs& dialogs);

// "История изменений" (aJournal): the history window of the selected request.
void aJournalExecute(TfmMain& main, reports::OfficeDocumentOpener& opener);

// Puts both commands into the requests window's command table. The opener hands printed
// documents to the desktop.
void installSummaryCommands(TfmMain& main, SummaryDialogs dialogs,
                            std::shared_ptr<reports::OfficeDocumentOpener> opener);

}  // namespace ui

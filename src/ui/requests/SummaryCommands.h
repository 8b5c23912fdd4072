#pragma once

#include <QtGlobal>

#include <optional>

namespace reports {
class OfficeDocumentOpener;
}
namespace requests {
class RequestDialogs;
}

namespace ui {

class RequestsWindow;

// "Итоговая заявка по ЛПУ" (aCommon) in the requests window: forms the summary of the chosen
// source and period through the window's request dialogs and shows it selected in the
// reopened list. Returns its id when it was formed.
std::optional<qint64> formSummary(RequestsWindow& main, requests::RequestDialogs& dialogs);

// "История изменений" (aJournal): the history window of the selected request; its printed
// documents are handed to `opener`.
void showRequestHistory(RequestsWindow& main, reports::OfficeDocumentOpener& opener);

}  // namespace ui

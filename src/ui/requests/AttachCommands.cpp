/*
 * Two commands of the requests window that open AttachmentsDialog on the current selection. When
 * the dialog is closed with OK, they reread the window's data so that the changes show on the same
 * row.
 */
#include "ui/requests/AttachCommands.h"

#include "core/DataModule.h"
#include "requests/ActualPeriods.h"
#include "requests/AttachmentRules.h"
#include "requests/AttachmentTarget.h"
#include "ui/requests/LinesView.h"
#include "ui/requests/AttachmentsDialog.h"
#include "ui/requests/RequestsWindow.h"

namespace ui {

bool showAttachments(RequestsWindow& main, reports::OfficeDocumentOpener& opener)
{
    // Any line edit in progress is finished before the current request is read; only a summary
    // request has files here.
    main.finishLineEdit();
    const std::optional<requests::RequestRow> request = main.currentRequest();
    if (!request || !request->isSummary())
        return false;
    core::DataModule& module = main.module();
    const bool editable =
        !module.state().readOnlyDatabase &&
        requests::attachmentsEditable(*request, requests::ActualPeriods::forSource(module.settings(), request->ltype));
    // The files are editable only on a writable database and while the attachment rules allow it
    // for the request's source periods.
    if (!AttachmentsDialog::execute(module, opener, requests::AttachmentTarget::request(*request), editable, &main))
        return false;
    main.reopenRequests(request->id);
    return true;
}

bool showLineFiles(RequestsWindow& main, reports::OfficeDocumentOpener& opener)
{
    const std::optional<requests::RequestRow> request = main.currentRequest();
    const qint64 medicineId = main.currentMedicineId();
    // A medicine id of 0 means no medicine is current.
    if (!request || medicineId == 0)
        return false;
    if (!AttachmentsDialog::execute(main.module(), opener, requests::AttachmentTarget::medicine(*request, medicineId), false,
                            &main))
        return false;
    main.reloadLines();  // keeps the current medicine
    return true;
}

}  // namespace ui

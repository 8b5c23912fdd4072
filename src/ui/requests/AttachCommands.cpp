#include "ui/requests/AttachCommands.h"

#include "core/DataModule.h"
#include "requests/ActualPeriods.h"
#include "requests/AttachmentRules.h"
#include "requests/AttachmentTarget.h"
#include "ui/requests/LinesView.h"
#include "ui/requests/TfmAttach.h"
#include "ui/requests/TfmMain.h"

namespace ui {

bool aAttachExecute(TfmMain& main, reports::OfficeDocumentOpener& opener)
{
    main.lines->postEdit();
    const std::optional<requests::RequestRow> request = main.currentRequest();
    if (!request || !request->isSummary())
        return false;
    core::DataModule& module = main.module();
    const bool editable =
        !module.state().ReadOnlyDatabase &&
        requests::attachmentsEditable(*request, requests::ActualPeriods::forSource(module.settings(), request->ltype));
    if (!TfmAttach::execute(module, opener, requests::AttachmentTarget::request(*request), editable, &main))
        return false;
    main.reopenRequests(request->id);
    return true;
}

bool aLineFilesExecute(TfmMain& main, reports::OfficeDocumentOpener& opener)
{
    const std::optional<requests::RequestRow> request = main.currentRequest();
    const qint64 medicineId = main.lines->currentReqId();
    if (!request || medicineId == 0)
        return false;
    if (!TfmAttach::execute(main.module(), opener, requests::AttachmentTarget::medicine(*request, medicineId), false,
                            &main))
        return false;
    main.lines->Timer1Timer();  // keeps the current medicine
    return true;
}

}  // namespace ui

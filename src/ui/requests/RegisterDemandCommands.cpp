/*
 * Runs two register commands on the requests window's current request and line. It reaches the
 * lines only through RequestsWindow's methods, such as finishLineEdit, reloadLines and
 * showMedicineLine.
 */
#include "ui/requests/RegisterDemandCommands.h"

#include "core/BusyCursor.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Prompts.h"
#include "register/SummaryReport.h"
#include "requests/RegisterFill.h"
#include "requests/RegisterReportDate.h"
#include "requests/RequestRow.h"
#include "ui/register/RegisterReportWindow.h"
#include "ui/requests/LinesView.h"
#include "ui/requests/RequestsWindow.h"

#include <QScopeGuard>
#include <QStatusBar>

namespace ui {

void fillFromRegister(RequestsWindow& main)
{
    // Saves a reason still being edited before the fill checks and writes the request.
    main.finishLineEdit();
    const std::optional<requests::RequestRow> request = main.currentRequest();
    if (!request)
        return;
    requests::RegisterFill fill(main.context());
    if (!fill.confirm(*request))
        return;
    // The medicine is taken before the write so that, after the lines are reloaded, the same
    // medicine can be made current again.
    const qint64 medicine = main.currentMedicineId();
    {
        // The text stands alone in the status bar while the fill runs, the counts come back after.
        main.statusBar()->showMessage(QStringLiteral("Идёт заполнение заявки..."));
        // The status message is cleared when the block ends, even when the write or the reload
        // throws. In that case the success message below is never shown.
        const auto restoreStatus = qScopeGuard([&main] { main.statusBar()->clearMessage(); });
        core::BusyCursor busy(main.module().prompts());
        fill.write(*request);
        main.reloadLines();
        main.showMedicineLine(medicine);
    }
    main.module().prompts().info(QStringLiteral("Заполнение окончено!"));
}

void showMedicineRegister(RequestsWindow& main, beneficiaries::SummaryKind kind)
{
    const std::optional<requests::RequestRow> request = main.currentRequest();
    const qint64 medicine = main.currentMedicineId();
    // A current medicine of 0 means the lines have no current line.
    if (!request || medicine == 0)
        return;
    beneficiaries::SummaryReportInput input;
    input.kind = kind;
    input.medicineId = medicine;
    input.ltype = request->ltype.toInt();
    input.institutionId = main.module().state().institutionId;
    // ChangedLines uses the time the lines view recorded at its last load. The other kinds use the
    // date registerReportTime derives from the request and the present time.
    input.reportTime = kind == beneficiaries::SummaryKind::ChangedLines
        ? main.linesView().registerChangeTime()
        : requests::registerReportTime(*request, core::now());
    if (!input.reportTime.isValid())
        return;  // the lines of this request are not loaded yet
    RegisterReportWindow::showPrepared(main.module(), input, &main);
}

}  // namespace ui

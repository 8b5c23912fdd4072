/*
 * Runs the upload through the requests window's "aUpload" action instead of calling it directly. A
 * refused line must become the window's current line before the refusal message is seen. Once the
 * line is mended in the database, a second trigger sends the summary, and the window keeps the
 * summary selected and marked as sent.
 */
#include "UploadFixture.h"

#include "ui/exchange/DepartmentExchangeBinding.h"
#include "ui/requests/LinesGrid.h"
#include "ui/requests/LinesView.h"
#include "ui/requests/RequestsWindow.h"
#include "ui/widgets/DataGrid.h"

#include <QAction>
#include "support/OffscreenApplication.h"

#include <QApplication>

namespace {

using UploadWindowTest = UploadFixture;

// The window's command: a refused line becomes the current line before its message; once it
// is mended the summary goes and the list shows it sent.
TEST_F(UploadWindowTest, ARefusedLineIsShownAndTheMendedSummaryIsSent)
{
    // The window's widgets need a QApplication, which is made here without a display.
    testsupport::ensureOffscreenApplication();
    const qint64 summary = insertRequest(QStringLiteral("admin"), QStringLiteral("+"),
                                         {{1, QStringLiteral("5"), 1}, {4, QStringLiteral("2"), 1}, {6, QStringLiteral("3"), {}}});
    ui::RequestsWindow window(module());
    ui::bindDepartmentExchange(window);
    ASSERT_TRUE(window.startUp());
    ASSERT_TRUE(window.selectRequest(summary));
    window.reloadLines();
    window.linesView().linesGrid->setCurrentRow(0);
    ASSERT_NE(window.currentMedicineId(), 6);
    QAction* upload = window.action(QStringLiteral("aUpload"));
    ASSERT_TRUE(upload->isEnabled());

    // Clearing the prompts means `last()` below can only be a prompt from this upload.
    m_prompts.clear();
    upload->trigger();
    EXPECT_EQ(m_prompts.last().text,
              QStringLiteral("В заявке обнаружено ЛС, по которому не указано обоснование!\r\nВыгрузка заявки отменена."));
    EXPECT_EQ(window.currentMedicineId(), 6);
    EXPECT_EQ(sentRequests(), 0);

    // Fixing the reason directly in the table is enough for the second trigger to send the
    // summary.
    exec(QStringLiteral("update REQUEST_LS set REASON=2 where REQUESTID=:ID and REQID=6"), {{QStringLiteral("ID"), summary}});
    m_prompts.answer(core::PromptButton::Ok);  // the store is empty: send without a signature
    upload->trigger();
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Выгрузка заявки в Департамент закончена успешно."));
    // The window must still hold the summary as its current request after reloading, now in its
    // sent state.
    ASSERT_TRUE(window.currentRequest().has_value());
    EXPECT_EQ(window.currentRequest()->id, summary);
    EXPECT_TRUE(window.currentRequest()->isSent());
}

}  // namespace

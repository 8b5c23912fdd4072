/*
 * Tests the exchange as the operator meets it in the windows: first the progress dialog on its
 * own, then the requests window bound to the Department exchange on the fixture's demo database
 * and service. Each window test first ensures the offscreen application, since widgets need one.
 * It then builds a RequestsWindow on the fixture's module, binds the exchange to it, and triggers
 * the window's actions by name. Prompt answers are queued in m_prompts before the trigger. Results
 * are read back from the database, from the prompt texts and from the envelopes the service
 * recorded.
 */
#include "ExchangeFixture.h"

#include "ui/exchange/DepartmentExchangeBinding.h"
#include "ui/exchange/ExchangeProgressDialog.h"
#include "support/ScriptedRequestDialogs.h"
#include "ui/requests/RequestsWindow.h"

#include <QAction>
#include "support/OffscreenApplication.h"

#include <QApplication>
#include <QTimer>

namespace {

TEST(ExchangeProgressDialog, ShowsEachStepAndKeepsTheProgramRepaintingWhileACallWaits)
{
    testsupport::ensureOffscreenApplication();
    ui::ExchangeProgressDialog progress(QStringLiteral("Обновление справочников"), nullptr);
    progress.stepStarted(QStringLiteral("Обновляем справочник SP_REQ"));
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.labelText(), QStringLiteral("Обновляем справочник SP_REQ"));

    bool delivered = false;
    // A zero-delay timer fires only from the event loop, so delivered turning true right after
    // pulse() shows that pulse() processes pending events while a call waits.
    QTimer::singleShot(0, [&delivered] { delivered = true; });
    progress.pulse();
    EXPECT_TRUE(delivered);

    // finished() hides the dialog but keeps the list of step texts it showed, which the next check
    // reads.
    progress.finished();
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(progress.steps(), QStringList{QStringLiteral("Обновляем справочник SP_REQ")});
}

using ExchangeWindowTest = ExchangeFixture;

TEST_F(ExchangeWindowTest, TheFirstShowOfTheRequestsWindowBringsTheListsWithTheUpdate)
{
    testsupport::ensureOffscreenApplication();
    // Emptying REQLIST first means a non-zero count afterwards can only come from the update that
    // startUp() ran.
    exec(QStringLiteral("delete from REQLIST"));
    ui::RequestsWindow window(module());
    ui::bindDepartmentExchange(window);
    ASSERT_TRUE(window.startUp());
    EXPECT_GT(scalar(QStringLiteral("select count(*) from REQLIST")).toInt(), 0);
    EXPECT_TRUE(m_prompts.texts().contains(QStringLiteral("Обновление справочников программы через интранет закончено.")))
        << m_prompts.texts().join(u'|').toStdString();
    // Each update run asks GetLastChangeDate once, so one envelope here and two after the action
    // show that exactly one more run happened.
    EXPECT_EQ(envelopes(QStringLiteral("GetLastChangeDate")).size(), 1);

    // The window's own command runs the update again, on demand.
    window.action(QStringLiteral("aLoadSprav"))->trigger();
    EXPECT_EQ(envelopes(QStringLiteral("GetLastChangeDate")).size(), 2);
}

TEST_F(ExchangeWindowTest, TheTransferCommandOfTheWindowAsksForTheDatesAndLoads)
{
    testsupport::ensureOffscreenApplication();
    ui::RequestsWindow window(module());
    ui::bindDepartmentExchange(window);
    // The two date prompts of the transfer are answered in the order they are asked; the first,
    // 2026-01-01, is the period later found in REQ.DATE_REQ.
    m_prompts.answerDate(QDate(2026, 1, 1));
    m_prompts.answerDate(QDate(2025, 12, 1));
    // A QAction that is disabled ignores trigger(), so the action is enabled by hand to make the
    // trigger run it whatever the window's state.
    window.action(QStringLiteral("aLoadReq"))->setEnabled(true);
    window.action(QStringLiteral("aLoadReq"))->trigger();
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Загрузка успешно выполнена!"));
    EXPECT_GT(scalar(QStringLiteral("select count(*) from REQ where DATE_REQ='2026-01-01'")).toInt(), 0);
}

TEST_F(ExchangeWindowTest, TheApprovedRequestLoadedByTheWindowsCommandIsSelectedInTheList)
{
    testsupport::ensureOffscreenApplication();
    ASSERT_TRUE(update());
    // A summary with medicine 1 and an approval setting its quantity to 7 give the service an
    // approved request for the actual federal version before the window exists.
    sendSummary({{1, QStringLiteral("10")}});
    decide(QStringLiteral("approve"), {QStringLiteral("--ko"), QStringLiteral("1=7"), QStringLiteral("--at"), QStringLiteral("2026-12-20T11:30:00")});
    ui::RequestsWindow window(module());
    ui::bindDepartmentExchange(window);
    auto dialogs = std::make_unique<ScriptedRequestDialogs>();
    dialogs->answerSource(1);
    dialogs->confirmRequest();
    window.setRequestDialogs(std::move(dialogs));
    window.applyRequestFilter();
    // Clearing drops the texts and answers left by the setup, so the only queued answer is the
    // version date asked by the load.
    m_prompts.clear();
    m_prompts.answerDate(actualVersion());

    ASSERT_TRUE(window.action(QStringLiteral("aLoadAccepted"))->isEnabled());
    window.action(QStringLiteral("aLoadAccepted"))->trigger();

    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(u'|').toStdString();
    const QVector<qint64> copies = approvedCopies();
    ASSERT_EQ(copies.size(), 1);
    ASSERT_TRUE(window.currentRequest().has_value());
    EXPECT_EQ(window.currentRequest()->id, copies[0]);
    // The loaded copy is both the only approved copy and the window's current request, with the
    // name built for period 2027 and version 01.12.
    EXPECT_EQ(window.currentRequest()->name, QStringLiteral("Утвержденная 01.12 2027 год"));
}

}  // namespace

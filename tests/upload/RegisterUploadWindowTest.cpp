/*
 * Tests the register upload from the register window: the options dialog built from counts of
 * waiting records, and the upload command started through the window's "aUploadReg" action. The
 * command takes two injected hooks: an options chooser that stands in for the dialog and returns
 * the chosen options, and a run observer that gets the progress dialog once it exists. The tests
 * then check what the run did through the fixture's `m_prompts`, `batches()` and `rowsWithState`.
 */
#include "RegisterUploadFixture.h"

#include "support/OffscreenApplication.h"
#include "ui/register/RegisterUploadCommand.h"
#include "ui/register/RegisterUploadDialog.h"
#include "ui/register/RegisterUploadProgressDialog.h"
#include "ui/register/RegisterWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QSpinBox>
#include <QTimer>

namespace {

using RegisterUploadWindowTest = RegisterUploadFixture;

TEST_F(RegisterUploadWindowTest, DialogOffersWhatWaitsAndRefusesAnEmptyChoice)
{
    testsupport::ensureOffscreenApplication();
    exchange::RegisterUploadCounts counts;
    counts.persons = 12;
    counts.schemes = 0;
    counts.files = 3;
    ui::RegisterUploadDialog dialog(counts, m_prompts);

    // The label shows the number of waiting records taken from the counts, here 12.
    EXPECT_EQ(dialog.persons->text(), QStringLiteral("Записи о льготниках: 12"));
    EXPECT_TRUE(dialog.persons->isChecked());
    // The categories box is disabled and unchecked because the counts give no categories.
    EXPECT_FALSE(dialog.categories->isEnabled());
    EXPECT_FALSE(dialog.categories->isChecked());
    EXPECT_TRUE(dialog.schemes->isChecked());
    EXPECT_TRUE(dialog.files->isChecked());
    // The batch size starts at 500 and cannot go above 10000.
    EXPECT_EQ(dialog.batchSize->value(), 500);
    EXPECT_EQ(dialog.batchSize->maximum(), 10000);

    // With schemes unchecked, accept shows the "specify what to upload" prompt and leaves the
    // dialog not accepted.
    dialog.schemes->setChecked(false);
    dialog.accept();
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Укажите информацию для выгрузки!"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(RegisterUploadWindowTest, CommandSendsTheChoiceAndReportsEveryPart)
{
    testsupport::ensureOffscreenApplication();
    addPersons(3);
    ui::RegisterWindow window(module());
    ASSERT_TRUE(window.startUp());
    exchange::RegisterUploadCounts offered;
    window.uploadCommand().setOptionsChooser([&offered](const exchange::RegisterUploadCounts& counts) {
        offered = counts;
        exchange::RegisterUploadOptions options = exchange::defaultUploadOptions(counts);
        // With three persons and a batch size of 2, the run sends a batch of 2 and then a batch of
        // 1, so the report below has a Part 1 and a Part 2.
        options.batchSize = 2;
        return std::optional(options);
    });
    window.uploadCommand().setRunObserver([](ui::RegisterUploadProgressDialog& progress) {
        EXPECT_EQ(progress.windowTitle(), QStringLiteral("Выгрузка Регистра в Департамент"));
    });

    m_prompts.clear();
    window.action(QStringLiteral("aUploadReg"))->trigger();

    EXPECT_EQ(offered.persons, 3);
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("\r\nЧасть 1: Записи выгружены в Департамент\r\nЧасть 2: Записи "
                                                    "выгружены в Департамент"));
    // All three persons now have STATUS 2, so the second trigger below finds nothing waiting and
    // shows only the information prompt.
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 2), 3);

    // Everything is with the Department now.
    m_prompts.clear();
    window.action(QStringLiteral("aUploadReg"))->trigger();
    EXPECT_EQ(m_prompts.last().title, QStringLiteral("Информация"));
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Нет новых данных для отправки."));
}

TEST_F(RegisterUploadWindowTest, StopButtonEndsTheRunAfterTheAnsweredPart)
{
    testsupport::ensureOffscreenApplication();
    addPersons(5);
    ui::RegisterWindow window(module());
    ASSERT_TRUE(window.startUp());
    window.uploadCommand().setOptionsChooser([](const exchange::RegisterUploadCounts& counts) {
        exchange::RegisterUploadOptions options = exchange::defaultUploadOptions(counts);
        options.batchSize = 2;
        return std::optional(options);
    });
    // Cancel is requested as soon as the progress dialog appears, yet the run still completes the
    // part it has started: of five persons with a batch size of 2, one batch goes out and two rows
    // reach STATUS 2. The other three wait for the next upload.
    window.uploadCommand().setRunObserver([](ui::RegisterUploadProgressDialog& progress) { progress.requestCancel(); });

    window.action(QStringLiteral("aUploadReg"))->trigger();

    EXPECT_EQ(batches().size(), 1);
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 2), 2);
    EXPECT_TRUE(m_prompts.last().text.endsWith(
        QStringLiteral("Выгрузка прервана пользователем: остальные записи будут отправлены при следующей выгрузке.")));
}

}  // namespace

namespace {

TEST_F(RegisterUploadWindowTest, LargeBatchBeingPackedShowsHowFarItHasCome)
{
    testsupport::ensureOffscreenApplication();
    addPersons(1);
    // The only person is marked STATUS 2 here, so the 4 MiB scheme is the only thing left to
    // upload.
    exec(QStringLiteral("update WREG_PEOPLE set STATUS=2 where IDP=:IDP"), {{QStringLiteral("IDP"), kFirstIdp}});
    addScheme(900001, kFirstIdp, QByteArray(4 * 1024 * 1024, 'x'));
    ui::RegisterWindow window(module());
    ASSERT_TRUE(window.startUp());
    window.uploadCommand().setOptionsChooser([](const exchange::RegisterUploadCounts& counts) {
        return std::optional(exchange::defaultUploadOptions(counts));
    });
    // The box is looked at from the event loop the packing keeps running.
    QList<int> percents;
    // An interval of 0 makes the timer fire each time the event loop runs while the archive is
    // being packed.
    QTimer poll;
    window.uploadCommand().setRunObserver([&percents, &poll](ui::RegisterUploadProgressDialog& progress) {
        // Using `progress` as the connection's context object drops the connection when the dialog
        // is destroyed. Values are recorded only while the maximum is 100, that is, while progress
        // is shown in percent.
        QObject::connect(&poll, &QTimer::timeout, &progress, [&percents, &progress] {
            if (progress.maximum() == 100)
                percents << progress.value();
        });
        poll.start(0);
    });

    window.action(QStringLiteral("aUploadReg"))->trigger();
    // The timer is stopped once the run returns, so it no longer fires after the progress dialog
    // has gone.
    poll.stop();

    ASSERT_FALSE(percents.isEmpty());
    // A first reading below 100 shows that progress was visible before packing ended.
    EXPECT_LT(percents.first(), 100);
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_LS"), QStringLiteral("STATUS_TEXT"), 2), 1);
}

}  // namespace

/*
 * Drives the attachments dialog and the requests window's attach command with scripted prompts, a
 * recording file opener and an error sink that collects exception messages. The dialog takes a
 * store, an editable flag and these helpers. With the flag false it only lists and opens files;
 * with true it also adds, deletes and saves on OK. The window test seeds two requests and logs in
 * so that the attach action can run a modal dialog, which a zero-delay timer answers from inside
 * that dialog's event loop.
 */
#include "AttachFixture.h"

#include "support/ScriptedPrompts.h"
#include "requests/AttachmentStore.h"
#include "support/LoggedInModule.h"
#include "support/RecordingOpener.h"
#include "support/RequestSeed.h"
#include "ui/requests/AttachCommands.h"
#include "ui/requests/LinesView.h"
#include "ui/requests/AttachmentsDialog.h"
#include "ui/requests/RequestsWindow.h"
#include "ui/widgets/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>

class AttachmentsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void medicineDialogOnlyShowsAndOpens();
    void okStoresTheAddedFiles();
    void requestsWindowOffersEditingOnlyForAnActualUnansweredSummary();

private:
    // The store must be opened before the dialog lists its files.
    std::unique_ptr<requests::AttachmentStore> openStore(attachtest::AttachFiles& files,
                                                         const requests::AttachmentTarget& target)
    {
        auto store = std::make_unique<requests::AttachmentStore>(files.database(), target, files.tempRoot());
        store->open();
        return store;
    }

    testsupport::ScriptedPrompts m_prompts;
    testsupport::RecordingOpener m_opener;
    QStringList m_errors;
    // Collects error texts so that each test can assert that no exception reached the dialog's
    // sink.
    ui::AttachmentsDialog::ErrorSink m_sink = [this](const std::exception& error) { m_errors << QString::fromUtf8(error.what()); };
};

void AttachmentsDialogTest::medicineDialogOnlyShowsAndOpens()
{
    attachtest::AttachFiles files;
    {
        auto store = openStore(files, attachtest::medicineTarget(101));
        store->add({files.makeSource(QStringLiteral("обоснование.txt"), "why")});
        store->save();
    }
    auto store = openStore(files, attachtest::medicineTarget(101));
    // Passing false makes the dialog read-only: OK and Add are off while View stays on.
    ui::AttachmentsDialog dialog(*store, false, m_prompts, m_opener, m_sink);
    dialog.show();
    QVERIFY(!dialog.okButton->isEnabled());
    QVERIFY(!dialog.addButton->isEnabled());
    QVERIFY(dialog.viewButton->isEnabled());
    QCOMPARE(dialog.fileList->count(), 1);
    // The list shows bare file names and the first row is selected when the dialog opens.
    QCOMPARE(dialog.fileList->currentItem()->text(), QStringLiteral("обоснование.txt"));

    dialog.viewButton->click();
    const QString extracted = store->files()[0].path;
    QCOMPARE(m_opener.opened, QStringList{extracted});
    // View extracts the file and passes its path to the opener; the extracted copy lacks the owner
    // write permission.
    QVERIFY(!(QFile::permissions(extracted) & QFile::WriteOwner));

    // Calling the OK slot directly in read-only mode neither closes nor accepts the dialog, and it
    // reports no error.
    dialog.okClicked();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(m_errors.isEmpty());
}

void AttachmentsDialogTest::okStoresTheAddedFiles()
{
    attachtest::AttachFiles files;
    auto store = openStore(files, attachtest::summaryTarget());
    ui::AttachmentsDialog dialog(*store, true, m_prompts, m_opener, m_sink);
    dialog.show();
    QVERIFY(dialog.okButton->isEnabled());
    QVERIFY(dialog.addButton->isEnabled());
    dialog.addFiles({files.makeSource(QStringLiteral("a.txt"), "a"), files.makeSource(QStringLiteral("b.txt"), "b")});
    QCOMPARE(dialog.fileList->count(), 2);
    QCOMPARE(dialog.fileList->currentRow(), 0);
    dialog.fileList->setCurrentRow(1);
    dialog.deleteButton->click();
    QCOMPARE(dialog.fileList->count(), 1);
    // After the second of two rows is deleted, the selection moves to the remaining row 0.
    QCOMPARE(dialog.fileList->currentRow(), 0);
    dialog.okButton->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(m_errors.isEmpty());
    const std::optional<attachtest::StoredRecord> stored = files.record(1);
    QVERIFY(stored.has_value());
    // The summary target stores no medicine comment.
    QVERIFY(stored->comment.isNull());
}

// The summary command of the requests window: the actual summary gets its files stored and stays
// selected in the list that now shows its file mark; the accepted one is only shown.
void AttachmentsDialogTest::requestsWindowOffersEditingOnlyForAnActualUnansweredSummary()
{
    // Request 10 is an unsent summary, while 11 has both a send time and an accept time, so it
    // counts as accepted.
    testsupport::TestDatabase database(testsupport::TestDatabase::Kind::Demo);
    requestseed::addRequest(database.database(), {.id = 10, .name = QStringLiteral("Итоговая"), .ltype = 1,
                                                  .user = QStringLiteral("admin"), .common = QStringLiteral("+")});
    requestseed::addRequest(database.database(),
                            {.id = 11, .name = QStringLiteral("Принятая"), .ltype = 2, .user = QStringLiteral("admin"),
                             .common = QStringLiteral("+"), .tsSend = QDateTime(QDate(2026, 12, 5), QTime(10, 0)),
                             .acceptDate = QDateTime(QDate(2026, 12, 6), QTime(10, 0))});
    // Setting every password to 'p' lets the login below succeed.
    requestseed::exec(database.database(), QStringLiteral("update SP_USER set PASSW='p'"));
    QTemporaryDir sources;
    const QString letter = sources.filePath(QStringLiteral("letter.txt"));
    QFile file(letter);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("letter");
    file.close();

    testsupport::LoggedInModule login(database.path(), QStringLiteral("admin"), QStringLiteral("p"));
    ui::RequestsWindow window(login.module());
    QVERIFY(window.startUp());

    // Answers the dialog the command opens: notes whether "ОК" is offered, then stores or cancels.
    std::optional<bool> offered;
    // trigger runs the dialog modally and blocks, so the answer is queued on a zero timer and
    // fires inside the dialog's own event loop; if no modal dialog is active, offered stays unset.
    const auto answerDialog = [&offered, &letter] {
        QTimer::singleShot(0, [&offered, &letter] {
            auto* dialog = qobject_cast<ui::AttachmentsDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Editing counts as offered only when both OK and Add are enabled.
            offered = dialog->okButton->isEnabled() && dialog->addButton->isEnabled();
            if (*offered) {
                dialog->addFiles({letter});
                dialog->okButton->click();
            } else {
                dialog->cancelButton->click();
            }
        });
    };

    QVERIFY(window.selectRequest(10));
    window.reloadLines();
    QVERIFY(window.action(QStringLiteral("aAttach"))->isEnabled());
    answerDialog();
    window.action(QStringLiteral("aAttach"))->trigger();
    QCOMPARE(offered, std::optional<bool>(true));
    QCOMPARE(window.currentRequest()->id, 10);
    // After storing, the same request stays current and now carries the files mark.
    QVERIFY(window.currentRequest()->hasFiles);

    offered.reset();
    QVERIFY(window.selectRequest(11));
    answerDialog();
    testsupport::RecordingOpener opener;
    // For the accepted request the dialog opens read-only and is cancelled, and showAttachments
    // returns false.
    QVERIFY(!ui::showAttachments(window, opener));
    QCOMPARE(offered, std::optional<bool>(false));
}

QTEST_MAIN(AttachmentsDialogTest)
#include "AttachmentsDialogTest.moc"

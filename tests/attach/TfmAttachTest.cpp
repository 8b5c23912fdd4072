/*
 * Runs the same two checks as the attachments dialog tests, this time against the TfmAttach
 * dialog, whose widgets are btnOK, btnAdd, btnView, btnDel and lbFiles. Each test builds its own
 * fixture and store, saves an archive where needed, then drives the dialog in read-only or
 * editable mode and checks that no error reached the sink.
 */
#include "AttachFixture.h"

#include "core/ScriptedPrompts.h"
#include "requests/AttachmentStore.h"
#include "support/RecordingOpener.h"
#include "ui/requests/TfmAttach.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>

class TfmAttachTest : public QObject {
    Q_OBJECT

private slots:
    void medicineDialogOnlyShowsAndOpens();
    void okStoresTheAddedFiles();

private:
    // The store has to be opened before the dialog reads its files.
    std::unique_ptr<requests::AttachmentStore> openStore(attachtest::AttachFiles& files,
                                                         const requests::AttachmentTarget& target)
    {
        auto store = std::make_unique<requests::AttachmentStore>(files.database(), target, files.tempRoot());
        store->open();
        return store;
    }

    core::ScriptedPrompts m_prompts;
    testsupport::RecordingOpener m_opener;
    QStringList m_errors;
    ui::TfmAttach::ErrorSink m_sink = [this](const std::exception& error) { m_errors << QString::fromUtf8(error.what()); };
};

void TfmAttachTest::medicineDialogOnlyShowsAndOpens()
{
    attachtest::AttachFiles files;
    {
        auto store = openStore(files, attachtest::medicineTarget(101));
        store->add({files.makeSource(QStringLiteral("обоснование.txt"), "why")});
        store->save();
    }
    auto store = openStore(files, attachtest::medicineTarget(101));
    // Passing false opens the dialog read-only, with OK and Add disabled.
    ui::TfmAttach dialog(*store, false, m_prompts, m_opener, m_sink);
    dialog.show();
    QVERIFY(!dialog.btnOK->isEnabled());
    QVERIFY(!dialog.btnAdd->isEnabled());
    QVERIFY(dialog.btnView->isEnabled());
    QCOMPARE(dialog.lbFiles->count(), 1);
    QCOMPARE(dialog.lbFiles->currentItem()->text(), QStringLiteral("обоснование.txt"));

    dialog.btnView->click();
    const QString extracted = store->files()[0].path;
    QCOMPARE(m_opener.opened, QStringList{extracted});
    // The copy handed to the opener has no owner write permission.
    QVERIFY(!(QFile::permissions(extracted) & QFile::WriteOwner));

    // Calling the OK slot in read-only mode leaves the dialog open and not accepted.
    dialog.btnOKClick();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(m_errors.isEmpty());
}

void TfmAttachTest::okStoresTheAddedFiles()
{
    attachtest::AttachFiles files;
    auto store = openStore(files, attachtest::summaryTarget());
    ui::TfmAttach dialog(*store, true, m_prompts, m_opener, m_sink);
    dialog.show();
    QVERIFY(dialog.btnOK->isEnabled());
    QVERIFY(dialog.btnAdd->isEnabled());
    dialog.addFiles({files.makeSource(QStringLiteral("a.txt"), "a"), files.makeSource(QStringLiteral("b.txt"), "b")});
    QCOMPARE(dialog.lbFiles->count(), 2);
    QCOMPARE(dialog.lbFiles->currentRow(), 0);
    dialog.lbFiles->setCurrentRow(1);
    dialog.btnDel->click();
    QCOMPARE(dialog.lbFiles->count(), 1);
    // Deleting the second of two rows moves the selection to row 0.
    QCOMPARE(dialog.lbFiles->currentRow(), 0);
    dialog.btnOK->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(m_errors.isEmpty());
    const std::optional<attachtest::StoredRecord> stored = files.record(1);
    QVERIFY(stored.has_value());
    // The summary target stores no medicine comment.
    QVERIFY(stored->comment.isNull());
}

QTEST_MAIN(TfmAttachTest)
#include "TfmAttachTest.moc"

// The administrator of the demo institution forms the summary in the requests window, opens
// its history and prints it; the printed document is read back by the office converter.

#include "../rtf/OfficeReader.h"
#include "support/RecordingOpener.h"
#include "SummarySeed.h"

#include "core/DataModule.h"
#include "reports/OfficeDocumentOpener.h"
#include "requests/RequestRow.h"
#include "support/LoggedInModule.h"
#include "support/ScriptedRequestDialogs.h"
#include "support/TestDatabase.h"
#include "ui/requests/SummaryCommands.h"
#include "ui/requests/RequestHistoryDialog.h"
#include "ui/requests/RequestsWindow.h"
#include "ui/widgets/DataGrid.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

// A Qt Test case run by QTEST_MAIN. initTestCase runs before the scenario slot, so the environment
// is redirected before any window writes files.
class SummaryWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void administratorFormsTheSummaryOpensItsHistoryAndPrintsIt();

private:
    // Lives for the whole run. Its path becomes TMPDIR and the cache home, so printed documents
    // and attachments land inside it and go away with it.
    QTemporaryDir m_temp;
};

void SummaryWindowTest::initTestCase()
{
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_temp.path()));  // the documents and attachments go there
}

void SummaryWindowTest::administratorFormsTheSummaryOpensItsHistoryAndPrintsIt()
{
    using namespace summaryseed;
    // Two requests for medicine 1: the doctor's with quantity 2 and reason 1, the department
    // head's with quantity 3 and reason 2. The summary is expected to add them up to 2 + 3 = 5.
    testsupport::TestDatabase db(testsupport::TestDatabase::Kind::Demo);
    const qint64 doctor = addRequest(db.database(), QStringLiteral("vrach"));
    setLine(db.database(), doctor, 1, QStringLiteral("2"), 1);
    setLine(db.database(), addRequest(db.database(), QStringLiteral("zavotd")), 1, QStringLiteral("3"), 2);
    db.database().transaction().commitRetaining();

    testsupport::LoggedInModule login(db.path(), QStringLiteral("admin"), QStringLiteral("admin"));
    ui::RequestsWindow window(login.module());
    // A no-op viewer, so no text window opens during the run.
    window.setTextLinesViewer([](const QString&, const QString&, const QStringList&) {});
    auto dialogs = std::make_unique<ScriptedRequestDialogs>();
    // A reference is kept before ownership moves to the window, so answers can still be queued. It
    // stays valid while the window owns the object.
    ScriptedRequestDialogs& script = *dialogs;
    window.setRequestDialogs(std::move(dialogs));
    QVERIFY(window.startUp());
    window.show();
    QVERIFY(window.selectRequest(doctor));

    // "Итоговая заявка по ЛПУ" from the window's command.
    script.answerSource(1);
    // Answers are queued before the trigger because the command asks for them while it runs.
    script.confirmRequest();
    window.action(QStringLiteral("aCommon"))->trigger();

    const std::optional<requests::RequestRow> summary = window.currentRequest();
    QVERIFY(summary.has_value());
    QVERIFY(summary->isSummary());
    QCOMPARE(summary->name, QStringLiteral("Итоговая 01.12 2027 год"));
    QCOMPARE(summary->userId, QStringLiteral("admin"));
    // Three rows: the two seeded requests plus the new summary.
    QCOMPARE(window.requestCount(), 3);
    QCOMPARE(scalar(db.database(), QStringLiteral("select KO from REQUEST_LS where REQUESTID=:ID and REQID=1"),
                    {{QStringLiteral("ID"), summary->id}})
                 .toDouble(),
             5.0);

    // "История изменений": the modal window shows the creation line and prints it.
    testsupport::RecordingOpener opener;
    QString document;
    int historyRows = -1;
    // The history dialog is modal, so showRequestHistory waits in the dialog's own event loop. A
    // zero-delay timer fires inside that loop, finds the dialog, prints it and closes it. If no
    // modal dialog is found, the lambda returns and historyRows stays -1, which fails the
    // comparison below.
    QTimer::singleShot(0, [&] {
        auto* history = qobject_cast<ui::RequestHistoryDialog*>(QApplication::activeModalWidget());
        if (!history)
            return;
        historyRows = history->historyGrid->model()->rowCount();
        QTest::mouseClick(history->printButton, Qt::LeftButton);
        document = history->lastDocument();
        QTest::mouseClick(history->closeButton, Qt::LeftButton);
    });
    // Returns only after the timer's close click ends the dialog.
    ui::showRequestHistory(window, opener);

    QCOMPARE(historyRows, 1);
    // The printed file was handed to the opener, and it is the only one.
    QCOMPARE(opener.opened, QStringList{document});
    const OfficeDocument read = readWithOffice(document);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    // A header row plus one creation entry, matching the single grid row counted above.
    QCOMPARE(read.tableRows.size(), 2);
    QCOMPARE(read.tableRows[0], (QStringList{QStringLiteral("№ п/п"), QStringLiteral("Время"), QStringLiteral("Примечание"),
                                             QStringLiteral("Подробнее"), QStringLiteral("Имя пользователя")}));
    QCOMPARE(read.tableRows[1].value(2), QStringLiteral("Добавление итоговой заявки"));
    QCOMPARE(read.tableRows[1].value(4), QStringLiteral("admin"));
    QVERIFY(read.text.startsWith(QStringLiteral("История изменений ГБУЗ «Городская поликлиника № 1», Терапевтическое "
                                                "отделение Заявка на 2027 год, версия на 01.12.2026, источник федеральный")));
}

QTEST_MAIN(SummaryWindowTest)
#include "SummaryWindowTest.moc"

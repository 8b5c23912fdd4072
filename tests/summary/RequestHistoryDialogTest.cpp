// The history window driven offscreen against the demo institution: the request's journal
// lines with the rejection texts, title sorting, keyboard column moves and printing.

#include "SummarySeed.h"
#include "support/RecordingOpener.h"

#include "core/Journal.h"
#include "support/ScriptedPrompts.h"
#include "core/grid/DatasetModel.h"
#include "reports/OfficeDocumentOpener.h"
#include "requests/RequestHistory.h"
#include "support/TestDatabase.h"
#include "ui/requests/RequestHistoryDialog.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Qt Test runs init before every slot, so each slot gets a freshly seeded demo database and a new
// window. Sorting, column moves and widths from one slot never carry into the next.
class RequestHistoryDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void showsTheLinesWithRejectionTextsAndTheHeading();
    void titleClicksSortByTimeAndUser();
    void arrowsWithShiftResizeAndWithCtrlMoveTheColumn();
    void printWritesTheJournalDocument();

private:
    // Reads through the grid's model by logical column, so the value follows the current sort
    // order. It does not follow a column that was moved on screen.
    QString cell(int row, int column) const
    {
        return m_window->historyGrid->model()->index(row, column).data().toString();
    }

    // Holds the cache folder for the whole run. It lives as long as the test object, so the
    // printed document stays readable until the slots end.
    QTemporaryDir m_temp;
    std::unique_ptr<testsupport::TestDatabase> m_db;
    // m_prompts records message boxes instead of showing them. m_opener records the paths of
    // documents the window asks to open.
    testsupport::ScriptedPrompts m_prompts;
    testsupport::RecordingOpener m_opener;
    std::unique_ptr<ui::RequestHistoryDialog> m_window;
};

void RequestHistoryDialogTest::initTestCase()
{
    // Printed documents go below the user's cache folder: this test's own.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_temp.path()));  // the documents go below the user's cache
}

void RequestHistoryDialogTest::init()
{
    using namespace summaryseed;
    m_db = std::make_unique<testsupport::TestDatabase>(testsupport::TestDatabase::Kind::Demo);
    db::Database& database = m_db->database();
    // The journal lines below refer to this request by its id written as text.
    const qint64 summary = addRequest(database, QStringLiteral("admin"), QStringLiteral("+"));
    const QDateTime rejected(QDate(2027, 1, 12), QTime(14, 30));
    // The two lines have fixed times two days apart. With the grid's default ascending time order,
    // row 0 is the insertion and row 1 the rejection.
    core::writeJournal(database, QStringLiteral("admin"),
                       {QStringLiteral("I"), QStringLiteral("REQUEST"), QString::number(summary),
                        QStringLiteral("Добавление итоговой заявки"), QDateTime(QDate(2027, 1, 10), QTime(8, 0))});
    core::writeJournal(database, QStringLiteral("robot"),
                       {QStringLiteral("R"), QStringLiteral("REQUEST"), QString::number(summary),
                        QStringLiteral("Заявка отклонена"), rejected});
    // The rejection record for the demo period, version and institution carries the same timestamp
    // as the rejection journal line. The test expects its TEXT in the Подробнее cell of that row.
    // The stored text holds a CR LF pair and braces.
    exec(database,
         QStringLiteral("insert into REQFILES (ID, DATE_REQ, DATE_VER, LTYPE, LPU_ID, FTYPE, REJECT, TEXT, CHANGEDATE, DEL) "
                        "values (1, :DR, :DV, 1, :LPU, 1, '+', :TEXT, :TS, '-')"),
         {{QStringLiteral("DR"), kPeriod}, {QStringLiteral("DV"), kVersion}, {QStringLiteral("LPU"), kLpu},
          {QStringLiteral("TEXT"), QByteArray("\xcd\xe5\xf2\r\n{\xee\xe1\xee\xf1\xed\xee\xe2\xe0\xed\xe8\xff}")},
          {QStringLiteral("TS"), rejected}});
    // commitRetaining makes the seeded rows visible to the dialog's queries while the connection
    // keeps its transaction open.
    database.transaction().commitRetaining();
    // The opener is a member shared by all slots, so it is cleared here. Only the current slot's
    // openings are then counted.
    m_opener.opened.clear();
    // The heading is computed by RequestHistory::heading and handed in; the window only displays
    // it.
    m_window = std::make_unique<ui::RequestHistoryDialog>(database, m_prompts, m_opener, summary,
                                                requests::RequestHistory::heading(database, summary));
    m_window->show();
    // Header positions, column widths and key events need a shown, exposed window.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void RequestHistoryDialogTest::showsTheLinesWithRejectionTextsAndTheHeading()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("История изменений"));
    // The label has a plain \n where RequestHistory::heading returns \r\n, as RequestHistoryTest
    // expects.
    QCOMPARE(m_window->headingLabel->text(), QStringLiteral("ГБУЗ «Городская поликлиника № 1», Терапевтическое отделение\n"
                                                          "Заявка на 2027 год, версия на 01.12.2026, источник федеральный"));
    QAbstractItemModel* model = m_window->historyGrid->model();
    QCOMPARE(model->columnCount(), 4);
    QStringList titles;
    for (int c = 0; c < 4; ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{QStringLiteral("Время"), QStringLiteral("Примечание"), QStringLiteral("Подробнее"),
                                  QStringLiteral("Имя пользователя")}));
    // Only the two journal lines of this request are listed.
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(cell(0, 0), QStringLiteral("10.01.2027 08:00:00"));
    // The insertion line has no rejection record, so its Подробнее cell is empty.
    QCOMPARE(cell(0, 2), QString());
    QCOMPARE(cell(1, 1), QStringLiteral("Заявка отклонена"));
    // The stored CR LF shows as two spaces in the cell.
    QCOMPARE(cell(1, 2), QStringLiteral("Нет  {обоснования}"));
    QCOMPARE(cell(1, 3), QStringLiteral("robot"));
    QCOMPARE(m_window->historyGrid->horizontalHeader()->sortIndicatorSection(), 0);
    // A depth of zero means any busy indicator opened while loading was closed again.
    QCOMPARE(m_prompts.busyDepth(), 0);
    // The window fits the screen it is on.
    const QSize screen = m_window->screen()->availableGeometry().size();
    QVERIFY(m_window->width() <= screen.width() && m_window->height() <= screen.height());
}

void RequestHistoryDialogTest::titleClicksSortByTimeAndUser()
{
    QHeaderView* titles = m_window->historyGrid->horizontalHeader();
    // A real click 5 pixels into section 0. The grid already sorts by time ascending, so the click
    // flips it to descending.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(0) + 5, 5));
    QCOMPARE(cell(0, 1), QStringLiteral("Заявка отклонена"));  // newest first
    QCOMPARE(titles->sortIndicatorOrder(), Qt::DescendingOrder);

    m_window->titleClicked(1);  // "Примечание" does not sort
    QCOMPARE(cell(0, 1), QStringLiteral("Заявка отклонена"));

    // The first click on the user column sorts ascending: "admin" comes before "robot".
    m_window->titleClicked(3);
    QCOMPARE(cell(0, 3), QStringLiteral("admin"));
    QCOMPARE(titles->sortIndicatorSection(), 3);
    QCOMPARE(titles->sortIndicatorOrder(), Qt::AscendingOrder);
    m_window->titleClicked(3);
    QCOMPARE(cell(0, 3), QStringLiteral("robot"));
}

void RequestHistoryDialogTest::arrowsWithShiftResizeAndWithCtrlMoveTheColumn()
{
    QTableView* grid = m_window->historyGrid;
    // Keys act on the column of the current cell, here column 1.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    const int width = grid->columnWidth(1);
    // Each Shift+arrow changes the width by one pixel: +1, then −2, leaving width − 1.
    QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(grid->columnWidth(1), width + 1);
    QTest::keyClick(grid, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(grid->columnWidth(1), width - 1);
    // Ctrl+Left moves the column one place left on screen. Its logical index stays 1.
    QTest::keyClick(grid, Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(grid->horizontalHeader()->visualIndex(1), 0);
    QCOMPARE(grid->currentIndex().column(), 1);  // the focus moved with the column
}

void RequestHistoryDialogTest::printWritesTheJournalDocument()
{
    // Moves the user column (logical 3) to the front before printing.
    m_window->historyGrid->horizontalHeader()->moveSection(3, 0);  // printed in the order shown
    QTest::mouseClick(m_window->printButton, Qt::LeftButton);

    // lastDocument returns the path of the file the print button just wrote.
    const QString path = m_window->lastDocument();
    // The folder lies below the XDG_CACHE_HOME set in initTestCase.
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(m_temp.path()).filePath(QStringLiteral("parvenox/ParvenoxJournal")));
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("История изменений.rtf"));
    // The window hands that path to the opener exactly once.
    QCOMPARE(m_opener.opened, QStringList{path});
    QVERIFY(QFileInfo(path).permissions() & QFile::WriteOwner);  // the user's own document, replaced next time
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The title and heading in template escapes, the user column first, the rejection text as a value.
    QVERIFY(text.contains("\\'c8\\'f1\\'f2\\'ee\\'f0\\'e8\\'ff \\'e8\\'e7\\'ec\\'e5\\'ed\\'e5\\'ed\\'e8\\'e9\\par \r"));
    QVERIFY(text.contains("\\cell \\'c8\\'ec\\'ff \\'ef\\'ee\\'eb\\'fc\\'e7\\'ee\\'e2\\'e0\\'f2\\'e5\\'eb\\'ff\\cell "
                          "\\'c2\\'f0\\'e5\\'ec\\'ff"));
    // The second data row: its number, then the user, time, note and detail columns in screen
    // order. The detail's line break is written as \par and its braces are escaped.
    QVERIFY(text.contains("\\row 2\\cell robot\\cell 12.01.2027 14:30:00\\cell \xc7\xe0\xff\xe2\xea\xe0 \xee\xf2\xea\xeb\xee\xed\xe5\xed\xe0"
                          "\\cell \xcd\xe5\xf2\\par \r\\{\xee\xe1\xee\xf1\xed\xee\xe2\xe0\xed\xe8\xff\\}\\cell \\row \\pard"));
}

QTEST_MAIN(RequestHistoryDialogTest)
#include "RequestHistoryDialogTest.moc"

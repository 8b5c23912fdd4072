// "Печать списка" from the register window's persons list, read back by independent readers:
// the office suite for the RTF document, unzip for the workbook.

#include "OfficeReader.h"
#include "support/LoggedInModule.h"
#include "support/RegisterSeed.h"
#include "support/TestDatabase.h"
#include "ui/register/RegisterWindow.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridItemModel.h"
#include "ui/widgets/ListPrintDialog.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using ui::ListPrintRows;
using reports::ListPrintFormat;

namespace {

// Runs unzip with -p so the named archive member goes to standard output, waits up to 30 seconds,
// then returns what was read, decoded as UTF-8. If unzip cannot start, fails or times out, the
// result is whatever was read, possibly nothing, and the callers' positive contains checks then
// fail.
QString unzipPart(const QString& file, const QString& part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    unzip.waitForFinished(30000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// The four heading lines handed to every write call. Each test checks that each one appears in the
// output, and the workbook test expects them in column A, rows 1 to 4.
const QStringList kHeadings{QStringLiteral("Parvenox"), QStringLiteral("Учреждение: Первая больница"),
                            QStringLiteral("Период: 2026"), QStringLiteral("Федеральная льгота")};

}  // namespace

// The database, login and window are built once in initTestCase and shared by every test function.
// Each function therefore sets the grid's selection or current row itself before writing.
class ListPrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void wordDocumentHoldsTheHeadingsAndEveryRow();
    void workbookHoldsTheHeadingsAndOnlyTheSelectedRows();
    void currentRowOnlyUnderASafeName();
    void dialogPreselectsSelectedRowsWhenSeveralAre();

private:
    // The persons grid of the shared window, the source of rows for each write call.
    ui::DataGrid& grid() { return m_window->personsGrid(); }

    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<testsupport::LoggedInModule> m_login;
    std::unique_ptr<ui::RegisterWindow> m_window;
    // Directory that receives the written files; QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir m_root;
};

void ListPrintTest::initTestCase()
{
    m_db = std::make_unique<testsupport::TestDatabase>();
    registerseed::seedSmallRegister(m_db->database());
    m_login = std::make_unique<testsupport::LoggedInModule>(m_db->path(), QStringLiteral("u1"), QStringLiteral("p"));
    m_window = std::make_unique<ui::RegisterWindow>(m_login->module());
    QVERIFY(m_window->startUp());
    // Unchecks this button so the grid is not narrowed by it; the next line then expects all three
    // seeded persons to be listed.
    m_window->withoutExcludedButton()->setChecked(false);
    QCOMPARE(m_window->personCount(), 3);
}

void ListPrintTest::cleanupTestCase()
{
    // Destroys objects in the reverse order of creation, because the window was built on the
    // login's module and the login on the database's path.
    m_window.reset();
    m_login.reset();
    m_db.reset();
}

void ListPrintTest::wordDocumentHoldsTheHeadingsAndEveryRow()
{
    // ListPrintRows::All takes every grid row, whatever is selected. For the Word format, the
    // title becomes the file name with an .rtf extension.
    const QString path = ui::ListPrintDialog::write(grid(), QStringLiteral("Регистр льготных категорий граждан"), kHeadings,
                                                    ListPrintFormat::Word, ListPrintRows::All, m_root.path());
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Регистр льготных категорий граждан.rtf"));
    QVERIFY(QFileInfo(path).permissions() & QFile::WriteOwner);  // the user's own, replaced next time
    const OfficeDocument document = readWithOffice(path);
    QVERIFY2(document.error.isEmpty(), qPrintable(document.error));
    for (const QString& heading : kHeadings)
        QVERIFY2(document.text.contains(heading), qPrintable(heading));
    QCOMPARE(document.tableRows.size(), 4);  // the titles and three persons
    QVERIFY(document.tableRows[0].contains(QStringLiteral("Фамилия")));
    QStringList surnames;
    for (int row = 1; row < document.tableRows.size(); ++row)
        surnames << document.tableRows[row].value(3);
    // The expected surnames follow the grid's order of rows.
    QCOMPARE(surnames, (QStringList{QStringLiteral("ИВАНОВ"), QStringLiteral("ПЕТРОВ"), QStringLiteral("СИДОРОВ")}));
}

void ListPrintTest::workbookHoldsTheHeadingsAndOnlyTheSelectedRows()
{
    grid().clearSelection();
    // Selects grid rows 0 and 2 as whole rows and leaves row 1 out. The workbook must then hold
    // ИВАНОВ and СИДОРОВ but not ПЕТРОВ.
    grid().selectionModel()->select(grid().model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid().selectionModel()->select(grid().model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QString path = ui::ListPrintDialog::write(grid(), QStringLiteral("Регистр"), kHeadings, ListPrintFormat::Excel,
                                                    ListPrintRows::Selected, m_root.path());
    QVERIFY(path.endsWith(QStringLiteral("Регистр.xlsx")));
    // An xlsx workbook keeps its text cells in the shared strings part, so every heading and
    // surname written must show up here.
    const QString strings = unzipPart(path, QStringLiteral("xl/sharedStrings.xml"));
    for (const QString& heading : kHeadings)
        QVERIFY2(strings.contains(heading), qPrintable(heading));
    QVERIFY(strings.contains(QStringLiteral("ИВАНОВ")));
    QVERIFY(strings.contains(QStringLiteral("СИДОРОВ")));
    QVERIFY(!strings.contains(QStringLiteral("ПЕТРОВ")));
    // The headings stand in column A, rows 1 to 4, the table's titles in row 5.
    const QString sheet = unzipPart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Four heading rows, titles in row 5 and two selected persons in rows 6 and 7 put the last
    // cell D7 in the second person's row. The check that A8 is absent then proves that only two
    // data rows were written.
    for (const char* cell : {"A1", "A4", "A5", "D7"})
        QVERIFY2(sheet.contains(QStringLiteral("<c r=\"%1\"").arg(QString::fromLatin1(cell))), cell);
    QVERIFY(!sheet.contains(QStringLiteral("<c r=\"A8\"")));
}

void ListPrintTest::currentRowOnlyUnderASafeName()
{
    grid().clearSelection();
    // Clears the selection and makes row 1 (ПЕТРОВ) current, so ListPrintRows::Current must print
    // just that person.
    grid().setCurrentRow(1);
    const QString path = ui::ListPrintDialog::write(grid(), QStringLiteral("Список: текущий?"), kHeadings,
                                                    ListPrintFormat::Word, ListPrintRows::Current, m_root.path());
    // The colon and question mark of the title are dropped from the file name, leaving "Список
    // текущий.rtf".
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Список текущий.rtf"));
    QCOMPARE(grid().selectedRows(), QVector<int>{1});  // the current row became the selection
    const OfficeDocument document = readWithOffice(path);
    QVERIFY2(document.error.isEmpty(), qPrintable(document.error));
    // Two table rows are expected: the titles and the single current person.
    QCOMPARE(document.tableRows.size(), 2);
    QCOMPARE(document.tableRows[1].value(3), QStringLiteral("ПЕТРОВ"));
}

void ListPrintTest::dialogPreselectsSelectedRowsWhenSeveralAre()
{
    // Built with true, as when several rows are selected: Selected rows and the Word format are
    // expected to be preset. Built with false, All is preset, and checking the Excel button
    // changes what format() returns.
    ui::ListPrintDialog several(true);
    QVERIFY(several.selectedButton->isChecked());
    QVERIFY(several.wordButton->isChecked());
    QCOMPARE(several.rows(), ListPrintRows::Selected);
    ui::ListPrintDialog one(false);
    QVERIFY(one.allButton->isChecked());
    one.excelButton->setChecked(true);
    QCOMPARE(one.format(), ListPrintFormat::Excel);
}

QTEST_MAIN(ListPrintTest)
#include "ListPrintTest.moc"

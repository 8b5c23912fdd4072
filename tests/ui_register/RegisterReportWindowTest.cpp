// "Отчёт по регистру Parvenox" on the offscreen platform: the controls each kind enables, the
// comparative demand with its title and sorting, filters after a change of kind, the prepared
// mode's "no data" message, and the exports read back (the workbook through unzip, the RTF
// document as bytes), also against parvenox-cli's file for the same inputs.

#include "core/IniFile.h"
#include "reports/OfficeWord.h"
#include "support/LoggedInModule.h"
#include "support/RegisterSeed.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"
#include "ui/register/RegisterReportWindow.h"
#include "ui/register/RegisterWindow.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridItemModel.h"
#include "ui/widgets/KeyedComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using beneficiaries::SummaryKind;

namespace {

// The report date shared by the window tests and the command-line run below, where it is passed as
// "01.06.2020".
const QDate kReportDate(2020, 6, 1);
// Expected title for the comparative demand made on kReportDate with source key "1"; the window's
// title and the workbook's A1 cell must both equal it.
const QString kComparativeTitle =
    QStringLiteral("4. Сравнительная потребность на 01.06.2020, Первая больница, федеральный ИФ");

// Runs the external unzip with -p, which writes the named member of the archive to standard
// output. It waits at most 30 seconds and returns whatever output there is, so a missing member, a
// missing unzip program or a timeout all come back as empty or partial bytes rather than an error.
QByteArray unzipPart(const QString& file, const QString& part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput();
}

// The workbook's first sheet as cell references and texts (shared strings resolved).
QMap<QString, QString> cellsOf(const QString& file)
{
    // Shared strings in their order in the file, so a cell's index can be looked up by position.
    QStringList strings;
    // Matches only items whose <si> holds a single plain <t> element; items built of formatted
    // runs are not captured.
    static const QRegularExpression item(QStringLiteral("<si><t[^>]*>([^<]*)</t></si>"));
    for (const auto& match : item.globalMatch(QString::fromUtf8(unzipPart(file, QStringLiteral("xl/sharedStrings.xml")))))
        strings << match.captured(1);
    QMap<QString, QString> cells;
    // Captures the cell reference, the rest of the cell's attributes and its <v> text; cells
    // without a <v> element are left out of the map.
    static const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*)><v>([^<]*)</v>"));
    for (const auto& match :
         cell.globalMatch(QString::fromUtf8(unzipPart(file, QStringLiteral("xl/worksheets/sheet1.xml"))))) {
        // A t="s" attribute marks the value as an index into the shared strings; any other cell
        // keeps its raw value text.
        const bool shared = match.captured(2).contains(QStringLiteral("t=\"s\""));
        // For example, <c r="A1" t="s"><v>0</v> maps A1 to the first shared string. An index
        // outside the list gives an empty string.
        cells.insert(match.captured(1), shared ? strings.value(match.captured(3).toInt()) : match.captured(3));
    }
    return cells;
}

}  // namespace

// Each slot gets a fresh seeded database, a login and a report window from init, and cleanup drops
// them again; only m_root lives across the slots.
class RegisterReportWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void kindChoiceEnablesItsFilters();
    void comparativeDemandShowsTitleColumnsAndStatus();
    void titleClickSortsOnTheServer();
    void filterAfterAKindChangeKeepsTheShownKind();
    void preparedModeWithoutRowsShowsTheMessageOnly();
    void filtersDoNothingAfterAnEmptyResult();
    void filtersKeepTheColumnsOfTheShownRegister();
    void unreadableGroupCodesAreNamedOnce();
    void exportsReadBack();
    void commandLineWritesTheWindowsWorkbook();
    void registerWindowOpensItOnItsSource();

private:
    // Valid only between init and cleanup, or until a test resets m_window itself.
    ui::RegisterReportWindow& window() { return *m_window; }
    void chooseComparativeDemand();

    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<testsupport::LoggedInModule> m_login;
    std::unique_ptr<ui::RegisterReportWindow> m_window;
    // Export target for the workbook and RTF files, and the settings file for the command-line
    // run; shared by every slot of one test run.
    QTemporaryDir m_root;
};

// Seeds the data and commits it before logging in, so the module's connection sees the seeded rows
// when the window is built on that module.
void RegisterReportWindowTest::init()
{
    m_db = std::make_unique<testsupport::TestDatabase>();
    db::Database& database = m_db->database();
    registerseed::seedSmallRegister(database);
    // A second federal medicine outside the allowed list, taken in larger amounts.
    registerseed::exec(database, QStringLiteral("insert into WREG_LS (IDL, IDP, IDLS, IDREG, LTYPE, DATEADDEDIT, TOPICAL, "
                                                "KOLHALFYEAR, KOLLSNEW, USERID) values (20, 3, 101, 7, 1, '2020-02-01', '+', "
                                                "30, 40, 'u1')"));
    // A price of 50 for LTYPE 1. The comparative demand multiplies it by the listed medicine's
    // amount, giving the 12 × 50 = 600 that is checked for CENAREG.
    registerseed::exec(database, QStringLiteral("insert into REQLIST (DATE_REQ, DATE_VER, LTYPE, REQID, CENA) values "
                                                "('2020-01-01', '2020-01-10', 1, 100, 50)"));
    // commitRetaining makes the inserts visible to other connections while keeping this
    // transaction open for later statements.
    database.transaction().commitRetaining();
    m_login = std::make_unique<testsupport::LoggedInModule>(m_db->path(), QStringLiteral("u1"), QStringLiteral("p"));
    m_window = std::make_unique<ui::RegisterReportWindow>(m_login->module(), true);
}

// Releases in the reverse order of construction: the window uses the module, and the module uses
// the database file.
void RegisterReportWindowTest::cleanup()
{
    m_window.reset();
    m_login.reset();
    m_db.reset();
}

// Sets the inputs without calculating. Several slots call this and then call calculate()
// themselves.
void RegisterReportWindowTest::chooseComparativeDemand()
{
    window().dateEdit->setDate(kReportDate);
    window().sourceList->setKey(QStringLiteral("1"));
    window().kindList->setCurrentIndex(static_cast<int>(SummaryKind::ComparativeDemand));
}

// Before any result the Word export is off. Categories disables the INN, expensive, medicine and
// register filters but keeps "without excluded"; Schemes does the opposite.
void RegisterReportWindowTest::kindChoiceEnablesItsFilters()
{
    QCOMPARE(window().kindList->count(), 8);
    QCOMPARE(window().sourceList->count(), 3);
    QVERIFY(!window().wordButton->isEnabled());
    window().kindList->setCurrentIndex(static_cast<int>(SummaryKind::Categories));
    QVERIFY(!window().innList->isEnabled());
    QVERIFY(!window().expensiveBox->isEnabled());
    QVERIFY(!window().medicineList->isEnabled());
    QVERIFY(!window().registerList->isEnabled());
    QVERIFY(window().withoutExcludedBox->isEnabled());
    window().kindList->setCurrentIndex(static_cast<int>(SummaryKind::Schemes));
    QVERIFY(window().innList->isEnabled());
    QVERIFY(window().medicineList->isEnabled());
    QVERIFY(window().registerList->isEnabled());
    QVERIFY(!window().withoutExcludedBox->isEnabled());
}

// calculate() returns true once rows are found. The status line and both export buttons follow the
// row count, which is two rows for the two federal medicines.
void RegisterReportWindowTest::comparativeDemandShowsTitleColumnsAndStatus()
{
    chooseComparativeDemand();
    QVERIFY(window().calculate());
    QCOMPARE(window().title(), kComparativeTitle);
    const ui::GridItemModel& model = window().grid->gridModel();
    QCOMPARE(model.columnCount(), 11);
    QCOMPARE(model.column(0).caption(), QStringLiteral("ЛС"));
    QCOMPARE(model.column(1).caption(), QStringLiteral("Кол-во по регистру"));
    QCOMPARE(model.column(5).caption(), QStringLiteral("Сумма по потребности, руб."));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(window().statusBar->currentMessage(), QStringLiteral("Записей: 2"));
    QVERIFY(window().wordButton->isEnabled());
    QVERIFY(window().excelButton->isEnabled());
    // The medicine outside the allowed list is bold red; the listed one is priced.
    const int outside = model.findRow(QStringLiteral("IDLS"), 101);
    QVERIFY(outside >= 0);
    QVERIFY(model.cellStyle(outside, 0).bold);
    QCOMPARE(model.cellStyle(outside, 0).foreground, core::grid::colors::red);
    const int listed = model.findRow(QStringLiteral("IDLS"), 100);
    // CENAREG is the price from REQLIST times the amount: 12 × 50.0 = 600.
    QCOMPARE(model.dataset().value(listed, QStringLiteral("CENAREG")).toDouble(), 12 * 50.0);
}

// Each title click re-reads the rows in a new order: the first click sorts ascending, the second
// descending, and the column carries the descending mark afterwards.
void RegisterReportWindowTest::titleClickSortsOnTheServer()
{
    chooseComparativeDemand();
    QVERIFY(window().calculate());
    ui::DataGrid& grid = *window().grid;
    const int sumColumn = 1;  // "Кол-во по регистру"
    grid.titleSort(sumColumn);
    const auto& rows = grid.gridModel().dataset();
    // Uses <= because equal sums are allowed in ascending order; the strict > after the second
    // click needs the two seeded sums to differ.
    QVERIFY(rows.value(0, QStringLiteral("SUMREG")).toDouble() <= rows.value(1, QStringLiteral("SUMREG")).toDouble());
    grid.titleSort(sumColumn);
    const auto& descending = grid.gridModel().dataset();
    QVERIFY(descending.value(0, QStringLiteral("SUMREG")).toDouble() > descending.value(1, QStringLiteral("SUMREG")).toDouble());
    QCOMPARE(grid.gridModel().sortMark(sumColumn), core::grid::SortMark::Descending);
}

// After a kind change without "Сформировать", a filter change still works on the shown result. The
// kind, the 11 columns and the rows all come from the last calculation.
void RegisterReportWindowTest::filterAfterAKindChangeKeepsTheShownKind()
{
    chooseComparativeDemand();
    QVERIFY(window().calculate());
    window().kindList->setCurrentIndex(static_cast<int>(SummaryKind::Categories));
    window().innList->setKey(QStringLiteral("-1"));  // "<Без МНН>": only medicine 101
    // lastInput() still holds the kind that was calculated, not the one now chosen in the list.
    QCOMPARE(window().lastInput()->kind, SummaryKind::ComparativeDemand);
    QCOMPARE(window().grid->gridModel().columnCount(), 11);
    QCOMPARE(window().grid->gridModel().rowCount(), 1);
    QCOMPARE(window().grid->gridModel().dataset().value(0, QStringLiteral("IDLS")).toInt(), 101);
}

// showPrepared is static and runs the report directly from a ready input. For a medicine with no
// schemes it returns false, and the user sees only the message.
void RegisterReportWindowTest::preparedModeWithoutRowsShowsTheMessageOnly()
{
    beneficiaries::SummaryReportInput input;
    input.kind = SummaryKind::MedicineLines;
    input.medicineId = 999;
    input.ltype = 1;
    input.reportTime = QDateTime(kReportDate, QTime(0, 0));
    input.institutionId = QStringLiteral("L1");
    QVERIFY(!ui::RegisterReportWindow::showPrepared(m_login->module(), input, nullptr));
    QCOMPARE(m_login->prompts().last().text, QStringLiteral("Не найдено схем лечения на заданные условия!"));
}

// An empty "Сформировать" leaves no result: changing a filter then runs nothing and says nothing.
void RegisterReportWindowTest::filtersDoNothingAfterAnEmptyResult()
{
    window().dateEdit->setDate(QDate(2000, 1, 1));  // before every scheme of the register
    window().sourceList->setKey(QStringLiteral("1"));
    window().kindList->setCurrentIndex(static_cast<int>(SummaryKind::Schemes));
    testsupport::ScriptedPrompts& prompts = m_login->prompts();
    prompts.clear();
    // One prompt and no stored input: the empty result is not kept as a result that filters could
    // narrow.
    QVERIFY(!window().calculate());
    QCOMPARE(prompts.entries().size(), 1);
    QCOMPARE(prompts.last().text, QStringLiteral("Данные не найдены!"));
    QVERIFY(!window().lastInput());

    // Filter changes after that raise no prompt and open no grid, and the status line still shows
    // the text left by the empty run.
    prompts.clear();
    window().innList->setKey(QStringLiteral("-1"));
    window().actualSchemesBox->setChecked(true);
    window().expensiveBox->setChecked(true);
    QVERIFY(prompts.entries().isEmpty());
    QVERIFY(!window().lastInput());
    QVERIFY(!window().grid->gridModel().isOpen());
    QCOMPARE(window().statusBar->currentMessage(), QStringLiteral("Формирование завершено."));
}

// The register list changed without "Сформировать": a filter change narrows the rows shown,
// which belong to the register they were made for, and keeps that register's columns.
void RegisterReportWindowTest::filtersKeepTheColumnsOfTheShownRegister()
{
    window().dateEdit->setDate(kReportDate);
    window().sourceList->setKey(QStringLiteral("1"));
    window().kindList->setCurrentIndex(static_cast<int>(SummaryKind::Presences));
    // With register index 0 the result has 23 columns, including DOCTOR at index 12.
    window().registerList->setCurrentIndex(0);  // "<Все>": the doctor's and every register's columns
    QVERIFY(window().calculate());
    const int allColumns = window().grid->gridModel().columnCount();
    QCOMPARE(allColumns, 23);
    const int rows = window().grid->gridModel().rowCount();

    // Choosing register 7 does not recalculate, so the following filter change keeps registerId 0,
    // the 23 columns and the same row count.
    QVERIFY(window().registerList->setKey(QStringLiteral("7")));  // a register without columns of its own
    window().actualSchemesBox->setChecked(true);
    QCOMPARE(window().lastInput()->registerId, 0);
    QCOMPARE(window().grid->gridModel().columnCount(), allColumns);
    QCOMPARE(window().grid->gridModel().column(12).field, QStringLiteral("DOCTOR"));
    QCOMPARE(window().grid->gridModel().rowCount(), rows);

    // Only "Сформировать" takes up the chosen register, giving registerId 7 and its 12 columns.
    QVERIFY(window().calculate());  // the chosen register now, with its own columns
    QCOMPARE(window().lastInput()->registerId, 7);
    QCOMPARE(window().grid->gridModel().columnCount(), 12);
}

// A disease group whose code list has an item that cannot be read: the report runs with the rest
// and the group is named once, not again at the next run.
void RegisterReportWindowTest::unreadableGroupCodesAreNamedOnce()
{
    // The code list "e1, E1?" has one readable item and one unreadable item. The first run names
    // the group and the bad item in a single prompt, and the second run raises none.
    registerseed::exec(m_db->database(), QStringLiteral("insert into S_MKBGR (ID, NAME, CODES, V) values "
                                                        "(1, 'Диабет', 'e1, E1?', '1')"));
    m_db->database().transaction().commitRetaining();
    window().dateEdit->setDate(kReportDate);
    window().sourceList->setKey(QStringLiteral("1"));
    window().kindList->setCurrentIndex(static_cast<int>(SummaryKind::GroupCounts));
    testsupport::ScriptedPrompts& prompts = m_login->prompts();
    prompts.clear();
    QVERIFY(window().calculate());
    QCOMPARE(prompts.entries().size(), 1);
    QVERIFY(prompts.last().text.contains(QStringLiteral("\"Диабет\"")));
    QVERIFY(prompts.last().text.contains(QStringLiteral("E1?")));
    const int diabetes = window().grid->gridModel().findRow(QStringLiteral("MKBGROUP"), QStringLiteral("Диабет"));
    QVERIFY(diabetes >= 0);  // E11.9 by the readable "E1"
    prompts.clear();
    QVERIFY(window().calculate());
    QVERIFY(prompts.entries().isEmpty());
}

// The workbook is named Parvenox.xlsx in the target folder. Row 1 holds the title, row 2 the
// export stamp, row 3 the captions and rows 4 and 5 the two data rows, so there is no A6.
void RegisterReportWindowTest::exportsReadBack()
{
    chooseComparativeDemand();
    QVERIFY(window().calculate());
    const QString workbook = window().exportTo(reports::ListPrintFormat::Excel, m_root.path());
    QCOMPARE(QFileInfo(workbook).fileName(), QStringLiteral("Parvenox.xlsx"));
    const QMap<QString, QString> cells = cellsOf(workbook);
    QCOMPARE(cells.value(QStringLiteral("A1")), kComparativeTitle);
    QVERIFY(cells.value(QStringLiteral("A2")).startsWith(QStringLiteral("(выгружено ")));
    QCOMPARE(cells.value(QStringLiteral("A3")), QStringLiteral("ЛС"));
    QCOMPARE(cells.value(QStringLiteral("B3")), QStringLiteral("Кол-во по регистру"));
    QCOMPARE(cells.keys().filter(QRegularExpression(QStringLiteral("^[A-Z]+4$"))).isEmpty(), false);
    QVERIFY(!cells.contains(QStringLiteral("A6")));

    // The RTF document must hold the escaped title and export stamp, use landscape, and place the
    // title before the first table row (\trowd).
    const QString document = window().exportTo(reports::ListPrintFormat::Word, m_root.path());
    QCOMPARE(QFileInfo(document).fileName(), QStringLiteral("Parvenox.rtf"));
    QFile file(document);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains(reports::rtfEscapedText(kComparativeTitle)));
    QVERIFY(text.contains(reports::rtfEscapedText(QStringLiteral("(выгружено "))));
    QVERIFY(text.contains("\\landscape"));
    QVERIFY(text.indexOf(reports::rtfEscapedText(kComparativeTitle)) < text.indexOf("\\trowd"));
    QVERIFY(QFileInfo(document).permissions() & QFileDevice::WriteOwner);  // the user's own, replaced next time
}

// The window and the command line export the same inputs, and their workbooks must match cell for
// cell apart from the export stamp.
void RegisterReportWindowTest::commandLineWritesTheWindowsWorkbook()
{
    chooseComparativeDemand();
    QVERIFY(window().calculate());
    const QString fromWindow = window().exportTo(reports::ListPrintFormat::Excel, m_root.path());
    // The embedded engine lets one process at a time use the file.
    m_window.reset();
    m_login.reset();
    m_db->database().disconnect();

    // The command line finds the database through the DataBasePath value in this settings file and
    // reads the password from PARVENOX_PASSWORD, so it asks nothing.
    const QString settings = m_root.filePath(QStringLiteral("Parvenox.ini"));
    core::writeIniValue(settings, QStringLiteral("DataBasePath"), m_db->path());
    const QString fromCli = m_root.filePath(QStringLiteral("cli.xlsx"));
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PARVENOX_PASSWORD"), QStringLiteral("p"));
    cli.setProcessEnvironment(environment);
    // PARVENOX_CLI_EXE must be defined at build time. The date and source match
    // chooseComparativeDemand, and kind 3 is the kind whose workbook is compared with the window's
    // comparative demand.
    cli.start(QStringLiteral(PARVENOX_CLI_EXE),
              {QStringLiteral("--ini"), settings, QStringLiteral("--user"), QStringLiteral("u1"),
               QStringLiteral("register-report"), QStringLiteral("--kind"), QStringLiteral("3"), QStringLiteral("--date"),
               QStringLiteral("01.06.2020"), QStringLiteral("--source"), QStringLiteral("1"), QStringLiteral("--to"), fromCli});
    QVERIFY(cli.waitForFinished(120000));
    // A non-zero exit code fails the test and shows the tool's standard error.
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());

    QMap<QString, QString> windowCells = cellsOf(fromWindow);
    QMap<QString, QString> cliCells = cellsOf(fromCli);
    QVERIFY(cliCells.value(QStringLiteral("A2")).startsWith(QStringLiteral("(выгружено ")));
    // A2 carries the export time, which differs between the two runs, so it is removed from both
    // maps before they are compared.
    windowCells.remove(QStringLiteral("A2"));
    cliCells.remove(QStringLiteral("A2"));
    // Ensures the comparison covers a real sheet; two empty maps would otherwise compare equal.
    QVERIFY(windowCells.size() > 20);
    QCOMPARE(cliCells, windowCells);
}

// The report window is modal, so trigger() runs its own event loop. The zero-delay timer fires
// inside that loop, reads the shown window and rejects it, which lets trigger() return.
void RegisterReportWindowTest::registerWindowOpensItOnItsSource()
{
    // The fixture's own report window is dropped first, so the active modal widget can only be the
    // one opened by the action.
    m_window.reset();
    ui::RegisterWindow registerWindow(m_login->module());
    QVERIFY(registerWindow.startUp());
    registerWindow.sourceList().setKey(QStringLiteral("2"));
    QString caption, source, date;
    bool panelsShown = false;
    QTimer::singleShot(0, this, [&] {
        auto* shown = qobject_cast<ui::RegisterReportWindow*>(QApplication::activeModalWidget());
        QVERIFY(shown);
        caption = shown->windowTitle();
        source = shown->sourceList->keyText();
        date = shown->dateEdit->date().toString(QStringLiteral("dd.MM.yyyy"));
        panelsShown = !shown->choicePanel->isHidden() && !shown->filterPanel->isHidden();
        shown->reject();
    });
    registerWindow.action(QStringLiteral("aReportsReg"))->trigger();
    QCOMPARE(caption, QStringLiteral("Отчёт по регистру Parvenox"));
    QCOMPARE(source, QStringLiteral("2"));
    // The opened report is dated today, not kReportDate.
    QCOMPARE(date, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    QVERIFY(panelsShown);
}

// Creates the application object and runs every private slot, with init and cleanup around each
// one.
QTEST_MAIN(RegisterReportWindowTest)
#include "RegisterReportWindowTest.moc"

// The requests window driven offscreen against the demo institution: the list by the user's
// rights, the deferred line load, filters, totals, colours, the remembered state and the
// commands that are not there yet.

#include "core/grid/CellStyle.h"
#include "core/grid/DatasetModel.h"
#include "exchange/HttpTransport.h"
#include "requests/RequestLinesColumns.h"
#include "support/LoggedInModule.h"
#include "support/RequestSeed.h"
#include "support/ScriptedRequestDialogs.h"
#include "support/TestDatabase.h"
#include "ui/exchange/UploadCommand.h"
#include "ui/requests/LinesGrid.h"
#include "ui/requests/LinesView.h"
#include "ui/register/RegisterReportWindow.h"
#include "ui/requests/RequestsWindow.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridFooter.h"
#include "ui/widgets/GridItemModel.h"
#include "ui/widgets/KeyedComboBox.h"

#include "core/AppError.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include <memory>

using requestseed::addRequest;
using requestseed::Request;

namespace {

// Looks up the model column of a database field by its name, so the checks keep working when the
// layout test moves sections on screen; moving a header section changes only its visual index, not
// this column number.
int columnOf(const ui::DataGrid& grid, const QString& field)
{
    return grid.gridModel().columnOfField(field);
}

// The row is a model row, as returned by findRow, and the field is turned into a model column
// first; the style returned carries the bold flag and the foreground and background colours the
// tests compare.
core::grid::CellStyle styleAt(const ui::DataGrid& grid, int row, const QString& field)
{
    return grid.gridModel().cellStyle(row, columnOf(grid, field));
}

}  // namespace

// Offscreen checks of the requests window, one test per slot; every slot starts on a freshly
// seeded demo database and logs in only when its first window is opened.
class RequestsWindowTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before each test slot and cleanup after it, so no test sees requests,
    // settings or a login left by another.
    void init();
    void cleanup();
    void administratorSeesTheInstitutionWithColoursAndVisas();
    void comparativeDemandOpensTheSummaryRegisterOnTheRequest();
    void fillFromTheRegisterShowsTheRegisterBesideTheQuantities();
    void doctorSeesOwnRequestsAndTheLinesWithTotals();
    void linesFollowTheRequestOnlyAfterTheDelay();
    void filtersReloadTheLinesAtOnce();
    void userWithoutInstitutionSeesAClosedList();
    void sourceFilterNarrowsTheList();
    void commandsNotBuiltYetSaySo();
    void referenceUpdateRunsAtFirstShowUnlessSwitchedOff();
    void readOnlyDatabaseWarnsAndLocksCommands();
    void windowRemembersItsStateAndColumnLayouts();
    void manualThatIsMissingIsReported();
    void doctorCreatesCopiesEditsAndDeletesRequests();
    void approvedRequestRefusesReasonEditing();
    void summaryAndUploadStayClosedWhileReferenceUpdatesAreOff();
    void reasonColumnFollowsTheReopenedReferences();
    void refusedReasonKeepsTheLineInEdit();
    void everyReferenceUpdateOfTheWindowRefreshesThePeriods();

private:
    // Logs in as `user` with the password "p" that seedRequests gives every user, and returns a
    // window whose text reports are captured in m_textLines.
    std::unique_ptr<ui::RequestsWindow> open(const char* user);
    void seedRequests();
    // Starts editing the reason of the current request's line of medicine `reqId`, answering
    // the question about the period's summary; the drop-down editor.
    QComboBox* editReason(ui::RequestsWindow& window, int reqId);

    // The demo database of the current test; it is replaced in init and released last in cleanup.
    std::unique_ptr<testsupport::TestDatabase> m_db;
    // Created by the first open of a test and kept for the rest of it, so a second window shares
    // the module, its state and what the first window remembered.
    std::unique_ptr<testsupport::LoggedInModule> m_login;
    // Captions and lines handed to the window's text viewer, in the order they arrived; it is
    // cleared in init.
    QStringList m_textLines;
};

void RequestsWindowTest::init()
{
    // Each test works on its own demo database, so the rows seeded and the settings changed by one
    // test cannot reach the next.
    m_db = std::make_unique<testsupport::TestDatabase>(testsupport::TestDatabase::Kind::Demo);
    m_textLines.clear();
    // Seeding happens before any login, so the first window a test opens already lists the six
    // requests.
    seedRequests();
}

void RequestsWindowTest::cleanup()
{
    // The login goes before the database, so the module it holds is released while the database it
    // was opened on still exists.
    m_login.reset();
    m_db.reset();
}

// A department request of the doctor with quantities, a sent and then rejected summary of the
// administrator, a summary sent again after its rejection, an approved copy and a visa.
void RequestsWindowTest::seedRequests()
{
    db::Database& database = m_db->database();
    // The rejection comes one day after the sending. Request 3 was sent before its rejection and
    // stays rejected, which shows in red. Request 4 was sent one day after the rejection, counts
    // as sent again and shows in teal.
    const QDateTime sent(QDate(2026, 12, 5), QTime(10, 0));
    const QDateTime rejected(QDate(2026, 12, 6), QTime(11, 0));
    // The doctor's federal request. Its list lines get quantity 2 each, so with 18 lines the
    // quantity total checked later is 18 × 2 = 36.
    Request doctor{.id = 1, .name = QStringLiteral("Заявка врача"), .ltype = 1, .user = QStringLiteral("vrach")};
    addRequest(database, doctor);
    requestseed::addListLines(database, doctor, 2);
    // The regional request gets its list lines without any quantity; the hide-empty filter later
    // leaves none of them.
    Request doctorRegional{.id = 2, .name = QStringLiteral("Региональная"), .ltype = 2, .user = QStringLiteral("vrach")};
    addRequest(database, doctorRegional);
    requestseed::addListLines(database, doctorRegional);
    // An administrator's summary (common "+"), sent and then rejected.
    addRequest(database, {.id = 3, .name = QStringLiteral("Итоговая отклонённая"), .ltype = 1, .user = QStringLiteral("admin"),
                          .common = QStringLiteral("+"), .tsSend = sent, .rejectDate = rejected});
    addRequest(database, {.id = 4, .name = QStringLiteral("Итоговая повторная"), .ltype = 2, .user = QStringLiteral("admin"),
                          .common = QStringLiteral("+"), .tsSend = rejected.addDays(1), .rejectDate = rejected});
    // The summary of the old period that the Department changed after the rejection date; it is
    // the approved request that shows in green and refuses edits.
    addRequest(database, {.id = 5, .name = QStringLiteral("Утверждённая"), .dateReq = requestseed::kOldPeriod,
                          .dateVer = requestseed::kOldVersion, .ltype = 1, .user = QStringLiteral("admin"),
                          .common = QStringLiteral("+"), .depChanged = rejected});
    // A request of source 7 belonging to a third user, so the doctor does not see it and the
    // source filter "7" leaves only this one.
    addRequest(database, {.id = 6, .name = QStringLiteral("БСК"), .ltype = 7, .user = QStringLiteral("zavotd")});
    // Gives every user the same password, which open relies on for whichever user it logs in.
    requestseed::exec(database, QStringLiteral("update SP_USER set PASSW='p'"));
}

std::unique_ptr<ui::RequestsWindow> RequestsWindowTest::open(const char* user)
{
    // A second window of a test belongs to the same run of the program.
    if (!m_login)
        m_login = std::make_unique<testsupport::LoggedInModule>(m_db->path(), QString::fromLatin1(user), QStringLiteral("p"));
    // The visa texts are set before the window is built, on each open; the text after "=" is what
    // the VISA2 cell of request 3 shows later in the test.
    m_login->module().visaTexts() = {QStringLiteral("01.01.2027;01.12.2026;1;0101001;2=Согласована главным кардиологом")};
    auto window = std::make_unique<ui::RequestsWindow>(m_login->module());
    // Reports that would open a text window are collected here instead: the caption first, then
    // its lines, so a test can count a caption among the lines.
    window->setTextLinesViewer([this](const QString& caption, const QString&, const QStringList& lines) {
        m_textLines << caption;
        m_textLines += lines;
    });
    return window;
}

void RequestsWindowTest::administratorSeesTheInstitutionWithColoursAndVisas()
{
    auto window = open("admin");
    // startUp returns true when the window started; the admin then sees every request of the
    // institution, all six seeded.
    QVERIFY(window->startUp());
    window->show();
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("[admin] Parvenox")));
    QVERIFY(window->windowTitle().endsWith(QStringLiteral(": ") + m_db->path()));
    QCOMPARE(window->requestCount(), 6);
    QCOMPARE(window->requestCountText(), QStringLiteral("Заявок: 6"));
    // The module leaves its start-up state once the window's startUp has finished.
    QVERIFY(!m_login->module().state().startingUp);

    const ui::DataGrid& grid = window->requestGrid();
    const core::grid::DatasetModel& model = grid.gridModel();
    const auto rowOf = [&](int id) { return model.findRow(QStringLiteral("ID"), id); };
    // The request's period is shown as its year alone, and the source type as its name.
    QCOMPARE(model.cellText(rowOf(3), columnOf(grid, QStringLiteral("DATE_REQ"))), QStringLiteral("2027"));
    QCOMPARE(model.cellText(rowOf(3), columnOf(grid, QStringLiteral("LTYPE"))), QStringLiteral("федеральный"));
    // Rejected, sent again and approved summaries differ by colour; the doctor's plain request is
    // not bold.
    QVERIFY(styleAt(grid, rowOf(3), QStringLiteral("NAME")).bold);
    QCOMPARE(styleAt(grid, rowOf(3), QStringLiteral("NAME")).foreground, core::grid::colors::red);
    QCOMPARE(styleAt(grid, rowOf(4), QStringLiteral("NAME")).foreground, core::grid::colors::teal);
    QCOMPARE(styleAt(grid, rowOf(5), QStringLiteral("NAME")).foreground, core::grid::colors::green);
    QVERIFY(!styleAt(grid, rowOf(1), QStringLiteral("NAME")).bold);

    // The visa kinds of the demo references became columns; the cardiologist's visa is green on
    // the federal summary, and the visa kinds of the other sources are silver on a BSK request.
    const int visa = columnOf(grid, QStringLiteral("VISA2"));
    // A visa column exists and is not the first column; VISA4 follows VISA2, so the visa kinds
    // keep their order.
    QVERIFY(visa > 0);
    QCOMPARE(model.headerData(visa, Qt::Horizontal).toString(), QStringLiteral("Виза главного кардиолога"));
    QVERIFY(columnOf(grid, QStringLiteral("VISA4")) > visa);
    QCOMPARE(model.cellText(rowOf(3), visa), QStringLiteral("Согласована главным кардиологом"));
    QCOMPARE(model.cellStyle(rowOf(3), visa).foreground, core::grid::colors::green);
    // The visa cell of the federal summary has the info background, while the same column on the
    // source 7 request is silver.
    QCOMPARE(model.cellStyle(rowOf(3), visa).background, core::grid::GridColor::info());
    QCOMPARE(model.cellStyle(rowOf(6), visa).background, core::grid::colors::silver);

    // The administrator's commands.
    QVERIFY(window->action(QStringLiteral("aCommon"))->isVisible());
    QVERIFY(window->action(QStringLiteral("aParams"))->isVisible());
    // The period panel names the open federal reception.
    QVERIFY(window->periodInformation().startsWith(QStringLiteral("Идёт приём заявок: федеральная за 2027 год декабрь")));
    // The register check runs once the window is on screen, on a connection of its own.
    window->checkRegisterDocuments();
    // Either the "no errors" prompt or the error report window appears, never both, so the two
    // counts add up to exactly 1.
    QCOMPARE(m_login->prompts().texts().count(QStringLiteral("Ошибки по заполнению документов в регистре не найдены.")) +
                 m_textLines.count(QStringLiteral("Ошибки в регистре льготников")),
             1);
}

void RequestsWindowTest::doctorSeesOwnRequestsAndTheLinesWithTotals()
{
    auto window = open("vrach");
    QVERIFY(window->startUp());
    window->show();
    // The doctor sees only his own two requests out of the six, and the administrator's commands
    // are hidden.
    QCOMPARE(window->requestCount(), 2);
    QVERIFY(!window->action(QStringLiteral("aCommon"))->isVisible());
    QVERIFY(!window->action(QStringLiteral("aJournal"))->isVisible());
    QVERIFY(window->action(QStringLiteral("aNew"))->isEnabled());

    window->selectRequest(1);
    // The lines load after a delay, hence the QTRY; the federal list of the demo database has 18
    // medicines.
    QTRY_VERIFY(window->linesView().isOpen() && window->linesView().lineCount() == 18);
    QCOMPARE(window->lineCountText(), QStringLiteral("Лекарственных средств: 18"));
    const ui::LinesGrid& lines = *window->linesView().linesGrid;
    const core::grid::DatasetModel& model = lines.gridModel();
    // Footer totals: 18 lines × 2 packs = 36 in the quantity column, and "Итого" in the name
    // column.
    QCOMPARE(model.footer().cell(columnOf(lines, QStringLiteral("KO"))).value.toDouble(), 36.0);
    QCOMPARE(model.footer().cell(columnOf(lines, QStringLiteral("NAME"))).text, QStringLiteral("Итого"));
    // The sums are quantity times price, added exactly.
    double expected = 0;
    // Every line has quantity 2, so the expected sum is twice the sum of the prices.
    for (int row = 0; row < model.rowCount(); ++row)
        expected += 2 * model.row(row).value(QStringLiteral("CENA")).toDouble();
    QCOMPARE(model.footer().cell(columnOf(lines, QStringLiteral("SUMADD"))).value.toDouble(), expected);
    // The quantity column title holds the period and the column name, separated by "|".
    QCOMPARE(model.column(columnOf(lines, QStringLiteral("KO"))).title, QStringLiteral("декабрь 2027|Количество, уп."));
    QVERIFY(lines.isColumnHidden(columnOf(lines, QStringLiteral("ReleaseUp"))));
    // Medicines with a trade name are bold; the name column has the info background.
    const int tradeNamed = model.findRow(QStringLiteral("REQID"), 1);
    QVERIFY(styleAt(lines, tradeNamed, QStringLiteral("NAME")).bold);
    QCOMPARE(styleAt(lines, tradeNamed, QStringLiteral("NAME")).background, core::grid::GridColor::info());
}

void RequestsWindowTest::linesFollowTheRequestOnlyAfterTheDelay()
{
    auto window = open("vrach");
    QVERIFY(window->startUp());
    window->show();
    QTRY_VERIFY(window->linesView().isOpen());
    // Model rows of both doctor requests, looked up by their ID so the grid's sort order does not
    // matter.
    const int regional = window->requestGrid().gridModel().findRow(QStringLiteral("ID"), 2);
    const int federal = window->requestGrid().gridModel().findRow(QStringLiteral("ID"), 1);

    // Three changes of the current row inside the delay leave one pending load, and that load is
    // for the last row chosen, the regional request.
    window->requestGrid().setCurrentRow(regional);
    window->requestGrid().setCurrentRow(federal);
    window->requestGrid().setCurrentRow(regional);
    QVERIFY(window->linesView().loadPending());
    // The pending load waits for the delay the view declares as its constant.
    QCOMPARE(window->linesView().loadDelayMs(), ui::LinesView::kLoadDelayMs);
    QTRY_VERIFY(!window->linesView().loadPending());
    QCOMPARE(window->linesView().lineCount(), 22);  // the regional list
    // The first line belongs to request 2, so the earlier selection of the federal request was
    // never loaded.
    QCOMPARE(window->linesView().linesGrid->gridModel().row(0).value(QStringLiteral("REQUESTID")).toLongLong(), 2);
}

void RequestsWindowTest::filtersReloadTheLinesAtOnce()
{
    auto window = open("vrach");
    QVERIFY(window->startUp());
    window->show();
    window->selectRequest(1);
    QTRY_VERIFY(window->linesView().lineCount() == 18);
    ui::LinesView& lines = window->linesView();

    // A filter reloads the lines at once, without the delay: nothing is pending right after the
    // click.
    lines.expensiveBox->click();
    QVERIFY(!lines.loadPending());
    const int expensive = lines.lineCount();
    // The expensive filter keeps some lines but not all, and each line kept has EXPENSIVE "+".
    QVERIFY(expensive > 0 && expensive < 18);
    for (int row = 0; row < expensive; ++row)
        QCOMPARE(lines.linesGrid->gridModel().row(row).text(QStringLiteral("EXPENSIVE")), QStringLiteral("+"));
    QCOMPARE(window->lineCountText(), QStringLiteral("Лекарственных средств: %1").arg(expensive));
    // A second click clears the filter and brings back all 18 lines.
    lines.expensiveBox->click();
    QCOMPARE(lines.lineCount(), 18);

    // The name filter 1001 keeps one line; adding group -1 on top leaves none. Both filters are
    // set back to "0" before the next step.
    QVERIFY(lines.mnnFilter->setKey(QStringLiteral("1001")));
    QCOMPARE(lines.lineCount(), 1);
    QVERIFY(lines.groupFilter->setKey(QStringLiteral("-1")));
    QCOMPARE(lines.lineCount(), 0);
    QVERIFY(lines.mnnFilter->setKey(QStringLiteral("0")));
    QVERIFY(lines.groupFilter->setKey(QStringLiteral("0")));
    // Another request keeps a name filter its list also has.
    QVERIFY(lines.mnnFilter->setKey(QStringLiteral("1001")));
    window->selectRequest(2);
    // The filter stays, but the request change still reloads after the delay, so the test waits
    // until the first line belongs to request 2.
    QTRY_VERIFY(lines.linesGrid->gridModel().rowCount() > 0
                && lines.linesGrid->gridModel().row(0).value(QStringLiteral("REQUESTID")).toLongLong() == 2);
    QCOMPARE(lines.mnnFilter->keyText(), QStringLiteral("1001"));
    QCOMPARE(lines.lineCount(), 3);  // the regional list has three medicines of that name

    // The regional lines were seeded without quantities, so hiding empty lines leaves none.
    lines.hideEmptyBox->click();  // the regional request has no quantities
    QCOMPARE(lines.lineCount(), 0);
}

void RequestsWindowTest::userWithoutInstitutionSeesAClosedList()
{
    // Taking the doctor's institution away before the login closes both lists.
    requestseed::exec(m_db->database(), QStringLiteral("update SP_USER set PODRID = null where NAME = 'vrach'"));
    auto window = open("vrach");
    QVERIFY(window->startUp());
    QCOMPARE(window->requestCountText(), QStringLiteral("Закрыто"));
    // The lines text is set by the deferred load, hence the QTRY.
    QTRY_COMPARE(window->lineCountText(), QStringLiteral("Закрыто"));
    for (const char* name : {"aNew", "aCopy", "aLoadAccepted", "aCalcByReg", "aDel", "aPrint"})
        QVERIFY2(!window->action(QString::fromLatin1(name))->isEnabled(), name);
    // With the list closed there is no current request at all.
    QVERIFY(!window->currentRequest());
}

void RequestsWindowTest::sourceFilterNarrowsTheList()
{
    auto window = open("admin");
    QVERIFY(window->startUp());
    window->selectRequest(4);
    // Source 2 leaves requests 2 and 4, and request 4 stays the current one.
    QVERIFY(window->sourceFilter().setKey(QStringLiteral("2")));
    QCOMPARE(window->requestCount(), 2);
    QCOMPARE(window->currentRequest()->id, 4);  // the selected request stays selected
    // Source 7 leaves only request 6, so the selection moves to it; choosing "0" brings all six
    // back and keeps request 6 selected.
    QVERIFY(window->sourceFilter().setKey(QStringLiteral("7")));
    QCOMPARE(window->requestCount(), 1);
    QCOMPARE(window->currentRequest()->id, 6);
    QVERIFY(window->sourceFilter().setKey(QStringLiteral("0")));
    QCOMPARE(window->requestCount(), 6);
    QCOMPARE(window->currentRequest()->id, 6);
}

void RequestsWindowTest::commandsNotBuiltYetSaySo()
{
    auto window = open("admin");
    QVERIFY(window->startUp());
    // Prompts of startUp are cleared so that last() is the prompt of the trigger.
    m_login->prompts().clear();
    // The exchange wires the approved request's load; the bare window does not have it.
    window->action(QStringLiteral("aLoadAccepted"))->trigger();
    QCOMPARE(m_login->prompts().last().text,
             QStringLiteral("Команда \"Загрузить утвержденную заявку\" пока недоступна: она появится в следующей версии программы."));
    bool ran = false;
    // setCommand binds the action; an AppError thrown by the bound command reaches the user as a
    // prompt carrying its text.
    window->setCommand(QStringLiteral("aLoadAccepted"), [&ran] { ran = true; });
    window->action(QStringLiteral("aLoadAccepted"))->trigger();
    QVERIFY(ran);
    window->setCommand(QStringLiteral("aLoadAccepted"), [] { throw core::AppError(QStringLiteral("Отказано")); });
    window->action(QStringLiteral("aLoadAccepted"))->trigger();
    QCOMPARE(m_login->prompts().last().text, QStringLiteral("Отказано"));
    // The ellipsis of a line's file column is a command of its own.
    bool filesShown = false;
    window->setCommand(QStringLiteral("aLineFiles"), [&filesShown] { filesShown = true; });
    emit window->linesView().linesGrid->ellipsisClicked(0, columnOf(*window->linesView().linesGrid, QStringLiteral("FILES")));
    QVERIFY(filesShown);
}

void RequestsWindowTest::referenceUpdateRunsAtFirstShowUnlessSwitchedOff()
{
    auto window = open("admin");
    QList<bool> calls;
    // The update gets true when it runs at start-up and false when it runs from the menu.
    window->setReferenceUpdate([&calls](bool atStartup) {
        calls << atStartup;
        return true;
    });
    QVERIFY(window->startUp());
    QCOMPARE(calls, QList<bool>{true});
    // A successful start-up update reports its end to the user.
    QVERIFY(m_login->prompts().texts().contains(QStringLiteral("Обновление справочников программы через интранет закончено.")));

    window->action(QStringLiteral("aLoadSprav"))->trigger();
    QCOMPARE(calls, (QList<bool>{true, false}));
    // Switching updates off also disables the manual update command.
    window->action(QStringLiteral("aNotLoadSprav"))->trigger();
    QVERIFY(window->referenceUpdatesOff());
    QVERIFY(!window->action(QStringLiteral("aLoadSprav"))->isEnabled());
    // The first window goes before the second opens; the switch outlives it through the shared
    // login.
    window.reset();

    auto second = open("admin");
    second->setReferenceUpdate([&calls](bool atStartup) {
        calls << atStartup;
        return true;
    });
    // The second window knows the switch is off before it starts, and its startUp leaves the
    // update uncalled.
    QVERIFY(second->referenceUpdatesOff());
    QVERIFY(second->startUp());
    QCOMPARE(calls.size(), 2);  // switched off: not run again
}

void RequestsWindowTest::readOnlyDatabaseWarnsAndLocksCommands()
{
    auto window = open("admin");
    // The read-only flag is set before startUp so the window starts in read mode.
    m_login->module().state().readOnlyDatabase = true;
    QVERIFY(window->startUp());
    QVERIFY(window->windowTitle().endsWith(QStringLiteral(" устаревшая версия БД - режим чтения")));
    QVERIFY(m_login->prompts().texts().contains(QStringLiteral("Устаревшая версия базы данных. Режим чтения.")));
    // Every command that writes is disabled; VQERIFY2 names the one that is not.
    for (const char* name : {"aNew", "aCopy", "aDel", "aCommon", "aUpload", "aLoadAccepted"})
        QVERIFY2(!window->action(QString::fromLatin1(name))->isEnabled(), name);
    QVERIFY(!window->action(QStringLiteral("aLoadReq"))->isVisible());
    // In read mode the switch cannot be turned off.
    window->action(QStringLiteral("aNotLoadSprav"))->trigger();
    QVERIFY(!window->referenceUpdatesOff());
}

void RequestsWindowTest::windowRemembersItsStateAndColumnLayouts()
{
    {
        auto window = open("admin");
        QVERIFY(window->startUp());
        window->show();
        // Hides the status bar, then changes the NAME column: 321 pixels wide and moved to the
        // first visual place.
        window->action(QStringLiteral("aStatusBar"))->trigger();
        QVERIFY(!window->statusBar()->isVisible());
        const int name = columnOf(window->requestGrid(), QStringLiteral("NAME"));
        window->requestGrid().horizontalHeader()->resizeSection(name, 321);
        // moveSection takes visual indexes, so the column's current visual place is looked up
        // first.
        window->requestGrid().horizontalHeader()->moveSection(window->requestGrid().horizontalHeader()->visualIndex(name), 0);
    }
    auto window = open("admin");
    QVERIFY(window->startUp());
    window->show();
    // The new window restores the hidden status bar with its unchecked action, and the width and
    // place of the NAME column.
    QVERIFY(!window->action(QStringLiteral("aStatusBar"))->isChecked());
    QVERIFY(!window->statusBar()->isVisible());
    const int name = columnOf(window->requestGrid(), QStringLiteral("NAME"));
    QCOMPARE(window->requestGrid().horizontalHeader()->sectionSize(name), 321);
    QCOMPARE(window->requestGrid().horizontalHeader()->visualIndex(name), 0);
}

void RequestsWindowTest::manualThatIsMissingIsReported()
{
    auto window = open("vrach");
    QVERIFY(window->startUp());
    window->action(QStringLiteral("aManual"))->trigger();
    // The manual is looked for in the login's folder, and the path is reported with native
    // separators.
    QCOMPARE(m_login->prompts().last().text, QStringLiteral("Файл \"%1\" не найден!")
                                                 .arg(QDir::toNativeSeparators(m_login->folder() + QStringLiteral("/Руководство.doc"))));
}

// The road of a doctor's request in the window: a new BSK request, a copy of last year's
// request over the current one, a reason chosen in the grid, the dropped medicine removed, and
// the new request deleted again with the Del key.
void RequestsWindowTest::doctorCreatesCopiesEditsAndDeletesRequests()
{
    db::Database& database = m_db->database();
    // A request of the old period for the doctor, with one medicine still in the current list and
    // one the list dropped.
    addRequest(database, {.id = 10, .name = QStringLiteral("Прошлый год"), .dateReq = requestseed::kOldPeriod,
                          .dateVer = requestseed::kOldVersion, .ltype = 1, .user = QStringLiteral("vrach")});
    requestseed::addLine(database, 10, 1, 4, 1);
    requestseed::addLine(database, 10, 2, 5, 1);  // the current list no longer has it
    auto window = open("vrach");
    // A reference to the scripted dialogs is kept before ownership moves into the window, so
    // answers can still be queued.
    auto scripted = std::make_unique<ScriptedRequestDialogs>();
    ScriptedRequestDialogs& dialogs = *scripted;
    window->setRequestDialogs(std::move(scripted));
    // Updates are switched off before startUp, so no reference update runs while the window
    // starts.
    window->action(QStringLiteral("aNotLoadSprav"))->trigger();
    QVERIFY(window->startUp());
    window->show();
    testsupport::ScriptedPrompts& prompts = m_login->prompts();
    // Counts the request's lines in the database itself, not in the grid.
    const auto lineCount = [&](qint64 id) {
        return requestseed::scalar(database, QStringLiteral("select count(*) from REQUEST_LS where REQUESTID=:ID"),
                                   {{QStringLiteral("ID"), id}}).toInt();
    };

    // New: the BSK request of the actual period, selected with its lines.
    dialogs.answerSource(7);
    dialogs.confirmRequest();
    window->action(QStringLiteral("aNew"))->trigger();
    // Four requests: the doctor's two, request 10, and the new one, which gets ID 11, the next
    // after 10.
    QCOMPARE(window->requestCount(), 4);
    QCOMPARE(window->currentRequest()->id, 11);
    QCOMPARE(window->currentRequest()->name, QStringLiteral("01.12 2027 год"));
    QTRY_COMPARE(window->linesView().lineCount(), 12);

    // Copy last year's request over the current federal one.
    QVERIFY(window->selectRequest(10));
    dialogs.confirmRequest();
    prompts.answer(core::PromptButton::Ok);
    window->action(QStringLiteral("aCopy"))->trigger();
    QCOMPARE(window->currentRequest()->id, 1);
    // 19 lines: the 18 of the list plus the dropped medicine 2 that came with the copy, shown in
    // red.
    QTRY_COMPARE(window->linesView().lineCount(), 19);
    ui::LinesGrid& grid = *window->linesView().linesGrid;
    const int dropped = grid.gridModel().findRow(QStringLiteral("REQID"), 2);
    QCOMPARE(styleAt(grid, dropped, QStringLiteral("NAME")).foreground, core::grid::colors::red);

    // A reason chosen in the grid: the summary of the period makes the guard ask first.
    const int first = grid.gridModel().findRow(QStringLiteral("REQID"), 4);
    const QModelIndex reason = grid.gridModel().index(first, columnOf(grid, QStringLiteral("REASON")));
    grid.setCurrentIndex(reason);
    grid.setFocus();
    // A summary exists for the period. Answering No to its question leaves the line out of edit;
    // answering Yes on the next F2 starts the editor.
    prompts.answer(core::PromptButton::No);
    QTest::keyClick(&grid, Qt::Key_F2);
    QVERIFY(!grid.isEditing());
    QCOMPARE(prompts.last().text, QStringLiteral("По этой заявке уже была сформирована итоговая. Вы уверены, что хотите ее изменить?"));
    prompts.answer(core::PromptButton::Yes);
    QTest::keyClick(&grid, Qt::Key_F2);
    QVERIFY(grid.isEditing());
    auto* editor = grid.findChild<QComboBox*>(QStringLiteral("gridLookupEditor"));
    QVERIFY(editor);
    // Combo index 2 is stored as reason 3, and the shown text changes to match; activation ends
    // the edit and writes at once.
    editor->setCurrentIndex(2);
    emit editor->activated(2);  // the user picks the third reason
    QVERIFY(!grid.isEditing());
    QCOMPARE(requestseed::scalar(database, QStringLiteral("select REASON from REQUEST_LS where REQUESTID=1 and REQID=4")).toInt(), 3);
    QCOMPARE(grid.gridModel().cellText(first, reason.column()), QStringLiteral("новый пациент и изменение схемы лечения"));

    // "Удалить ЛС" on the medicine the list dropped, which still has its 5 packs.
    grid.setCurrentRow(grid.gridModel().findRow(QStringLiteral("REQID"), 2));
    prompts.answer(core::PromptButton::Ok);
    window->linesView().deleteMissingButton->click();
    QCOMPARE(window->linesView().lineCount(), 18);
    QCOMPARE(lineCount(1), 18);

    // Del in the request list deletes the selected request after the confirmation.
    QVERIFY(window->selectRequest(11));
    // Del acts on the request list only while it has the focus.
    window->requestGrid().setFocus();
    prompts.answer(core::PromptButton::Ok);
    QTest::keyClick(&window->requestGrid(), Qt::Key_Delete);
    QCOMPARE(prompts.last().text, QStringLiteral("Удалить заявку вместе со всеми ее лекарствами?"));
    // After confirmation the request is gone from the list, and its lines are gone from the
    // database.
    QCOMPARE(window->requestCount(), 3);
    QCOMPARE(lineCount(11), 0);
    // Every queued answer was consumed, so none of the expected questions was skipped.
    QVERIFY(prompts.allAnswersUsed());
    // The journal holds three entries by the doctor after these steps.
    QCOMPARE(requestseed::scalar(database, QStringLiteral("select count(*) from JOURNAL where USERID='vrach'")).toInt(), 3);
}

void RequestsWindowTest::approvedRequestRefusesReasonEditing()
{
    // Request 5 is approved, and gets list lines with quantity 3 so there is a line to try.
    requestseed::addListLines(m_db->database(), {.id = 5, .dateReq = requestseed::kOldPeriod,
                                                 .dateVer = requestseed::kOldVersion, .ltype = 1}, 3);
    auto window = open("admin");
    QVERIFY(window->startUp());
    window->show();
    QVERIFY(window->selectRequest(5));
    QTRY_VERIFY(window->linesView().lineCount() > 0);
    ui::LinesGrid& grid = *window->linesView().linesGrid;
    const QModelIndex reason = grid.gridModel().index(0, columnOf(grid, QStringLiteral("REASON")));
    grid.setCurrentIndex(reason);
    grid.setFocus();
    // F2 on the approved request does not start the editor; the user is told why instead.
    QTest::keyClick(&grid, Qt::Key_F2);
    QVERIFY(!grid.isEditing());
    QCOMPARE(m_login->prompts().last().text,
             QStringLiteral("Эту заявку редактировать нельзя, так как она уже была утверждена Департаментом!"));
}

QComboBox* RequestsWindowTest::editReason(ui::RequestsWindow& window, int reqId)
{
    ui::LinesGrid& grid = *window.linesView().linesGrid;
    const int row = grid.gridModel().findRow(QStringLiteral("REQID"), reqId);
    grid.setCurrentIndex(grid.gridModel().index(row, columnOf(grid, QStringLiteral("REASON"))));
    grid.setFocus();
    // The Yes is queued before F2 because the edit guard asks first when the period already has a
    // summary.
    m_login->prompts().answer(core::PromptButton::Yes);  // the period already has its summary
    QTest::keyClick(&grid, Qt::Key_F2);
    // Returns null when the edit did not start, so callers check the result before using it.
    return grid.isEditing() ? grid.findChild<QComboBox*>(QStringLiteral("gridLookupEditor")) : nullptr;
}

// The summary and the upload run the reference update first: they stay closed while the user
// has switched the updates off, however often the list is read again.
void RequestsWindowTest::summaryAndUploadStayClosedWhileReferenceUpdatesAreOff()
{
    auto window = open("admin");
    // Updates are switched off before startUp, so the exchange commands are closed from the start.
    window->action(QStringLiteral("aNotLoadSprav"))->trigger();
    QVERIFY(window->startUp());
    QVERIFY(window->requestCount() > 0);
    const auto exchangeEnabled = [&window] {
        return window->action(QStringLiteral("aCommon"))->isEnabled() || window->action(QStringLiteral("aUpload"))->isEnabled();
    };
    // Neither a refresh nor a new source filter reopens the exchange commands.
    QVERIFY(!exchangeEnabled());
    window->action(QStringLiteral("aRefresh"))->trigger();
    QVERIFY(!exchangeEnabled());
    QVERIFY(window->sourceFilter().setKey(QStringLiteral("2")));
    QVERIFY(!exchangeEnabled());

    // Turning updates back on opens both commands without a restart, and a refresh keeps them
    // open.
    window->action(QStringLiteral("aNotLoadSprav"))->trigger();
    QVERIFY(window->action(QStringLiteral("aCommon"))->isEnabled());
    QVERIFY(window->action(QStringLiteral("aUpload"))->isEnabled());
    window->action(QStringLiteral("aRefresh"))->trigger();
    QVERIFY(window->action(QStringLiteral("aCommon"))->isEnabled());
}

// On a first run the reasons come with the start-up reference update, after the window was
// built; later updates rename them. The reason column offers and shows what the reference holds.
void RequestsWindowTest::reasonColumnFollowsTheReopenedReferences()
{
    db::Database& database = m_db->database();
    requestseed::exec(database, QStringLiteral("update SP_REQREASON set DEL='+'"));
    requestseed::exec(database, QStringLiteral("update REQUEST_LS set REASON=2 where REQUESTID=1 and REQID=4"));
    auto window = open("vrach");
    core::DataModule& module = m_login->module();
    // The start-up update revives the reasons, adds reason 50, and reopens the module's
    // references.
    window->setReferenceUpdate([&](bool) {
        requestseed::exec(database, QStringLiteral("update SP_REQREASON set DEL='-'"));
        requestseed::exec(database, QStringLiteral("insert into SP_REQREASON (ID, NAME, DEL) values (50, 'заключение консилиума', '-')"));
        module.reopenReferences();
        return true;
    });
    const ui::LinesGrid& grid = *window->linesView().linesGrid;
    const int reasonColumn = columnOf(grid, QStringLiteral("REASON"));
    // The lookup was built before any update ran.
    QCOMPARE(grid.gridModel().column(reasonColumn).lookup->size(), 0);  // built before the update

    // After startUp the same column offers the reasons the update brought, reason 50 among them.
    QVERIFY(window->startUp());
    window->show();
    const core::grid::LookupList& offered = *grid.gridModel().column(reasonColumn).lookup;
    QVERIFY(offered.size() >= 5);
    QCOMPARE(offered.textOf(50), QStringLiteral("заключение консилиума"));
    QVERIFY(window->selectRequest(1));
    QTRY_COMPARE(window->linesView().lineCount(), 18);
    const int line = grid.gridModel().findRow(QStringLiteral("REQID"), 4);
    QCOMPARE(grid.gridModel().cellText(line, reasonColumn), QStringLiteral("изменение схемы лечения"));

    // A rename and a removal reach the open grid with the next reopening.
    requestseed::exec(database, QStringLiteral("update SP_REQREASON set NAME='смена схемы лечения' where ID=2"));
    requestseed::exec(database, QStringLiteral("update SP_REQREASON set DEL='+' where ID=50"));
    module.reopenReferences();
    QCOMPARE(grid.gridModel().cellText(line, reasonColumn), QStringLiteral("смена схемы лечения"));
    QComboBox* editor = editReason(*window, 4);
    QVERIFY(editor);
    // The renamed reason 2 sits at combo index 1, and deleted reason 50 is no longer offered.
    QCOMPARE(editor->findText(QStringLiteral("смена схемы лечения")), 1);
    QCOMPARE(editor->findText(QStringLiteral("заключение консилиума")), -1);
}

// A reason the database refuses leaves the line in edit with the refusal shown; the user then
// picks another reason, which is saved.
void RequestsWindowTest::refusedReasonKeepsTheLineInEdit()
{
    db::Database& database = m_db->database();
    // The check refuses reason 3. The DB_CHECKS row gives the constraint the text the user sees;
    // the window adds "!" to it.
    requestseed::exec(database, QStringLiteral("alter table REQUEST_LS add constraint CHK_LINE_REASON check (REASON is distinct from 3)"));
    requestseed::exec(database, QStringLiteral("insert into DB_CHECKS (NAME, DESCR) values ('CHK_LINE_REASON', 'Это обоснование здесь не допускается')"));
    const auto storedReason = [&database] {
        return requestseed::scalar(database, QStringLiteral("select REASON from REQUEST_LS where REQUESTID=1 and REQID=4"));
    };
    auto window = open("vrach");
    QVERIFY(window->startUp());
    window->show();
    QVERIFY(window->selectRequest(1));
    QTRY_COMPARE(window->linesView().lineCount(), 18);
    ui::LinesGrid& grid = *window->linesView().linesGrid;
    testsupport::ScriptedPrompts& prompts = m_login->prompts();

    // Index 2 is reason 3, which the constraint refuses: the refusal is shown, and the same editor
    // stays open with the choice kept.
    QComboBox* editor = editReason(*window, 4);
    QVERIFY(editor);
    editor->setCurrentIndex(2);
    emit editor->activated(2);  // "новый пациент и изменение схемы лечения", reason 3
    QCOMPARE(prompts.last().text, QStringLiteral("Это обоснование здесь не допускается!"));
    QVERIFY(grid.isEditing());
    QCOMPARE(grid.findChild<QComboBox*>(QStringLiteral("gridLookupEditor")), editor);
    QCOMPARE(editor->currentIndex(), 2);
    // Nothing was written: the line has no stored reason.
    QVERIFY(storedReason().isNull());

    // Leaving with the same choice keeps the line in edit without repeating the refusal.
    const qsizetype shown = prompts.texts().size();
    emit editor->activated(2);
    QVERIFY(grid.isEditing());
    QCOMPARE(prompts.texts().size(), shown);

    // Esc gives the change up; the next edit picks a reason the database takes.
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!grid.isEditing());
    QTRY_VERIFY(!grid.findChild<QComboBox*>(QStringLiteral("gridLookupEditor")));
    QVERIFY(storedReason().isNull());
    editor = editReason(*window, 4);
    QVERIFY(editor);
    // Index 1 is reason 2, which the constraint allows, so it is saved and the edit ends.
    editor->setCurrentIndex(1);
    emit editor->activated(1);
    QVERIFY(!grid.isEditing());
    QCOMPARE(storedReason().toInt(), 2);
}

// Every reference update the window runs may bring other actual periods: the information panel
// shows them after the update, whichever command ran it.
void RequestsWindowTest::everyReferenceUpdateOfTheWindowRefreshesThePeriods()
{
    db::Database& database = m_db->database();
    auto window = open("admin");
    auto scripted = std::make_unique<ScriptedRequestDialogs>();
    ScriptedRequestDialogs& dialogs = *scripted;
    window->setRequestDialogs(std::move(scripted));
    // Binds the upload command to the window over a real transport, so aUpload runs its reference
    // update first.
    exchange::HttpTransport transport;
    ui::bindUpload(*window, transport);
    QVERIFY(window->startUp());
    // The period text before any update, to compare against once the versions come back.
    const QString open = window->periodInformation();
    QVERIFY(open.startsWith(QStringLiteral("Идёт приём заявок: федеральная за 2027 год")));
    const QString closed = QStringLiteral("Идёт приём заявок: федеральная приём закрыт");
    const QVariant federalVersions =
        requestseed::scalar(database, QStringLiteral("select FVALUE from SPARAMS where FIDENT='ActualDate_Ver_Fed'"));
    core::DataModule& module = m_login->module();
    // The Department closes or reopens the federal version; the update reports `reached`.
    const auto updateSetting = [&](const QVariant& versions, bool reached) {
        window->setReferenceUpdate([&database, &module, versions, reached](bool) {
            requestseed::exec(database, QStringLiteral("update SPARAMS set FVALUE=:V where FIDENT='ActualDate_Ver_Fed'"),
                              {{QStringLiteral("V"), versions}});
            module.reopenReferences();
            return reached;
        });
    };

    // With the versions cleared and the update failing, the upload is cancelled, yet the panel
    // already shows the closed federal reception.
    QVERIFY(window->selectRequest(3));
    updateSetting(QString(), false);
    window->action(QStringLiteral("aUpload"))->trigger();
    QCOMPARE(m_login->prompts().last().text, QStringLiteral("Выгрузка заявки отменена!"));
    QVERIFY(window->periodInformation().startsWith(closed));

    // With the versions restored, the summary's update brings back the open period text, even
    // though the summary itself is cancelled.
    updateSetting(federalVersions, true);
    dialogs.answerSource(0);  // the user cancels the summary after the update
    window->action(QStringLiteral("aCommon"))->trigger();
    QCOMPARE(window->periodInformation(), open);
}

// A summary of this year's period: the register's comparative demand of its source, now, in the
// summary register without its choice and filter panels.
void RequestsWindowTest::comparativeDemandOpensTheSummaryRegisterOnTheRequest()
{
    auto window = open("admin");
    QVERIFY(window->startUp());
    QVERIFY(window->selectRequest(5));
    QString title;
    bool panelsHidden = false;
    int rows = 0;
    // The report runs before the window shows: wait for the window.
    QTimer poll;
    // The report is a modal window, so trigger blocks in its event loop. This 20 ms timer runs
    // inside that loop, records what is shown, and rejects the window so trigger returns.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* shown = qobject_cast<ui::RegisterReportWindow*>(QApplication::activeModalWidget());
        if (!shown)
            return;
        poll.stop();
        title = shown->title();
        panelsHidden = shown->choicePanel->isHidden() && shown->filterPanel->isHidden();
        rows = shown->grid->gridModel().rowCount();
        shown->reject();
    });
    poll.start(20);
    window->action(QStringLiteral("aCompare"))->trigger();
    // The title carries today's date as dd.MM.yyyy and the institution's name.
    QCOMPARE(title, QStringLiteral("4. Сравнительная потребность на %1, %2, федеральный ИФ")
                        .arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")),
                             m_login->module().state().institutionName));
    QVERIFY(panelsHidden);
    QVERIFY(rows > 0);
}

void RequestsWindowTest::fillFromTheRegisterShowsTheRegisterBesideTheQuantities()
{
    auto window = open("admin");
    QVERIFY(window->startUp());
    QVERIFY(window->selectRequest(1));
    // reloadLines loads request 1 at once, without waiting for the delay.
    window->reloadLines();
    const ui::LinesGrid& lines = *window->linesView().linesGrid;
    const core::grid::DatasetModel& model = lines.gridModel();
    const int ko = columnOf(lines, QStringLiteral("KO"));
    const int reg = columnOf(lines, QStringLiteral("REG"));
    const int changes = columnOf(lines, QStringLiteral("RegDiff"));
    QCOMPARE(model.headerData(reg, Qt::Horizontal).toString(), QStringLiteral("Регистр"));
    QCOMPARE(model.headerData(changes, Qt::Horizontal).toString(), QStringLiteral("Регистр изменений"));

    // The period's summary exists: the edit checks ask first, then the fill itself.
    m_login->prompts().answer(core::PromptButton::Yes);
    m_login->prompts().answer(core::PromptButton::Yes);
    window->linesView().linesGrid->setCurrentRow(3);
    const qint64 current = window->currentMedicineId();
    window->action(QStringLiteral("aCalcByReg"))->trigger();
    QCOMPARE(m_login->prompts().last().text, QStringLiteral("Заполнение окончено!"));
    QVERIFY(m_login->prompts().allAnswersUsed());
    // The fill keeps the same medicine current and leaves no message in the status bar.
    QCOMPARE(window->currentMedicineId(), current);
    QCOMPARE(window->statusBar()->currentMessage(), QString());

    // Nothing was approved earlier in the period: every quantity is the register's figure.
    int withDemand = 0;
    int demandRow = -1;
    // Every quantity must equal the register's figure. withDemand counts lines with a demand, and
    // demandRow remembers the last of them.
    for (int row = 0; row < model.rowCount(); ++row) {
        const double demand = model.cellValue(row, reg).toDouble();
        // The lines statement reads the quantity as a single-precision float.
        QVERIFY2(qAbs(model.cellValue(row, ko).toDouble() - demand) < 0.001, qPrintable(QString::number(demand)));
        if (demand > 0) {
            ++withDemand;
            demandRow = row;
        }
    }
    QVERIFY(withDemand > 0);
    QCOMPARE(window->linesView().lineCount(), 18);

    // The ellipsis of "Регистр" lists the medicine's lines at the date the request stands for.
    window->linesView().linesGrid->setCurrentRow(demandRow);
    QString title;
    int rows = 0;
    QTimer poll;
    // The same modal polling as in the comparative demand test, this time for the register report
    // of one medicine.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* shown = qobject_cast<ui::RegisterReportWindow*>(QApplication::activeModalWidget());
        if (!shown)
            return;
        poll.stop();
        title = shown->title();
        rows = shown->grid->gridModel().rowCount();
        shown->reject();
    });
    poll.start(20);
    emit window->linesView().linesGrid->ellipsisClicked(demandRow, reg);
    // The report title names the date the request stands for.
    QVERIFY2(title.contains(QStringLiteral(" на 01.01.2027, ")), qPrintable(title));
    QVERIFY(rows > 0);
    // Nothing in the register changed since the period began.
    emit window->linesView().linesGrid->ellipsisClicked(demandRow, changes);
    QCOMPARE(m_login->prompts().last().text, QStringLiteral("Не найдено схем лечения на заданные условия!"));

    // After a change of database to another institution the figures are that institution's.
    m_login->module().state().institutionId = QStringLiteral("LPU-OTHER");
    window->reloadLines();
    for (int row = 0; row < model.rowCount(); ++row)
        QVERIFY(model.cellValue(row, reg).isNull() || model.cellValue(row, reg).toDouble() == 0);
}

// QTEST_MAIN builds the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(RequestsWindowTest)
#include "RequestsWindowTest.moc"

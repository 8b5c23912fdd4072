/*
 * Assembles the requests window: the request list over the LinesView in a vertical splitter,
 * actions made from mainCommands, menus, two toolbars and a status bar. Every action's triggered
 * signal runs the handler stored under its name in m_commands. applyRequestFilter sets the list
 * query's filter line and bindings. openRequestList reads the query, reselects a request and tells
 * the lines view, which loads lines after its delay and reports back through linesLoaded. startUp
 * must follow construction on a connected database; it fills the visas, groups and list, and sets
 * m_created, which lets the source filter reopen the list.
 */
#include "ui/requests/RequestsWindow.h"

#include "core/AppError.h"
#include "core/BusyCursor.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/FinanceSources.h"
#include "core/ManualFile.h"
#include "core/PersonChecks.h"
#include "core/Prompts.h"
#include "core/UserRegistry.h"
#include "core/grid/ColumnLayout.h"
#include "requests/RequestActions.h"
#include "requests/RequestCommands.h"
#include "requests/RequestListColumns.h"
#include "requests/RequestListQuery.h"
#include "requests/RequestNames.h"
#include "requests/RegisterReportDate.h"
#include "ui/core/DesktopDocumentOpener.h"
#include "ui/core/AboutDialog.h"
#include "ui/core/SettingsDialog.h"
#include "ui/core/UsersDialog.h"
#include "ui/core/WorkWithProgress.h"
#include "ui/files/ImportWindow.h"
#include "ui/files/ReferenceExportDialog.h"
#include "ui/register/RegisterReportWindow.h"
#include "ui/register/RegisterWindow.h"
#include "ui/requests/AttachCommands.h"
#include "ui/requests/LinesGrid.h"
#include "ui/requests/LinesView.h"
#include "ui/requests/MainCommands.h"
#include "ui/requests/QtRequestDialogs.h"
#include "ui/requests/RegisterDemandCommands.h"
#include "ui/requests/SummaryCommands.h"
#include "ui/requests/DepartmentsDialog.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridItemModel.h"
#include "ui/widgets/HintRouter.h"
#include "ui/widgets/KeyedComboBox.h"
#include "ui/widgets/ListPrintDialog.h"
#include "ui/widgets/TextLinesDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

namespace ui {
namespace {

// Sets both the enabled and the visible flags from one computed state.
void apply(QAction* action, const requests::ActionState& state)
{
    action->setEnabled(state.enabled);
    action->setVisible(state.visible);
}

}  // namespace

// Written into every workstation's settings by earlier versions: the key keeps its text.
const QString RequestsWindow::kSettingsKey = QStringLiteral("TfmMain");

// m_visas is shared with the list's rules, so refilling it in place later changes what the list
// shows without installing new rules. m_commands reaches actions through the action() lookup, so
// it works only after createActions has run.
RequestsWindow::RequestsWindow(core::DataModule& module, QWidget* parent)
    : QMainWindow(parent),
      m_module(module),
      m_requestQuery(module.database(), requests::requestListSql()),
      m_visas(std::make_shared<requests::VisaIndex>()),
      m_commands(module.errorHandler(), module.prompts(), [this](const QString& name) { return action(name); }),
      m_hints(new HintRouter(this)),
      m_requestDialogs(std::make_unique<QtRequestDialogs>(module, this)),
      m_textLines([this](const QString& caption, const QString& label, const QStringList& lines) {
          // Every text-list report, such as the register document errors, opens as a modal
          // TextLinesDialog over this window with the standard export.
          TextLinesDialog::run(caption, label, lines, true, TextLinesExport::standard(), this);
      })
{
    setObjectName(QStringLiteral("fmMain"));
    setMinimumSize(450, 250);

    m_requestGrid = new DataGrid(this);
    m_requestGrid->setObjectName(QStringLiteral("gRequest"));
    m_requestGrid->setQuery(&m_requestQuery);
    m_requestGrid->setMultiSelect(true);
    m_requestGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list starts with no visa columns. createVisaColumns replaces them once the visa kinds
    // are read.
    m_requestGrid->setColumns(requests::requestListColumns({}));
    m_requestGrid->gridModel().setRules(requests::requestListRules(m_visas));
    m_requestGrid->gridModel().setIcon(requests::kFilesIcon, style()->standardIcon(QStyle::SP_FileIcon));

    m_lines = new LinesView(module, this);
    // The lines view asks for the current request when its timer fires, so it reads the row that
    // is current at that moment, not the row current when the change began.
    m_lines->setRequestSource([this] { return currentRequest(); });

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->addWidget(m_requestGrid);
    m_splitter->addWidget(m_lines);
    // The lines pane takes the extra height as the window grows. Neither pane can collapse to
    // zero.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setChildrenCollapsible(false);
    setCentralWidget(m_splitter);

    // The order matters. Menus, toolbars and connectCommands find actions by name, so
    // createActions runs first. createToolBar also needs m_lines, created above, for the files
    // toolbar.
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    connectCommands();

    // Every change of the current row restarts the wait before the lines load.
    connect(m_requestGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &RequestsWindow::requestListChanged);
    connect(m_lines, &LinesView::linesLoaded, this, &RequestsWindow::linesLoaded);
    // The ellipsis buttons in FILES, REG and RegDiff trigger the matching actions, so those
    // commands run through the same handlers and error guard as the menu. Ellipses in other
    // columns do nothing.
    connect(m_lines->linesGrid, &DataGrid::ellipsisClicked, this, [this](int, int column) {
        const QString& field = m_lines->linesGrid->gridModel().column(column).field;
        if (field == QLatin1String("FILES"))
            action(QStringLiteral("aLineFiles"))->trigger();
        else if (field == QLatin1String("REG"))
            action(QStringLiteral("aLineRegister"))->trigger();
        else if (field == QLatin1String("RegDiff"))
            action(QStringLiteral("aLineRegisterChanges"))->trigger();
    });
    // Delete acts only while the focus is in the request list or its children, and only when aDel
    // is enabled. aDel itself has no shortcut, so Delete elsewhere, such as in the lines grid, is
    // not taken.
    auto* del = new QShortcut(QKeySequence(Qt::Key_Delete), m_requestGrid, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(del, &QShortcut::activated, this, [this] {
        if (action(QStringLiteral("aDel"))->isEnabled())
            action(QStringLiteral("aDel"))->trigger();
    });

    // The window state is restored before the first updateActions. It checks the stored "Не
    // обновлять справочники" box and applies it to the exchange actions.
    restoreWindowState();
    updateStatusCounts();
    updateActions();
}

RequestsWindow::~RequestsWindow()
{
    // Grid layouts are saved before the window state, both into the user registry. The hint router
    // is then stopped from writing to the status bar.
    saveGridLayouts();
    saveWindowState();
    m_hints->routeTo(nullptr);
}

void RequestsWindow::createActions()
{
    // One action is made per table entry. Its object name is the command's name and also its key
    // in m_actions.
    for (const MainCommand& command : mainCommands()) {
        auto* action = new QAction(command.caption, this);
        action->setObjectName(QString::fromLatin1(command.name));
        if (!command.hint.isEmpty())
            HintRouter::setHint(action, command.hint);
        if (!command.shortcut.isEmpty())
            action->setShortcut(command.shortcut);
        if (command.icon != QStyle::SP_CustomBase)
            action->setIcon(style()->standardIcon(command.icon));
        action->setCheckable(command.checkable);
        m_actions.insert(action->objectName(), action);
        addAction(action);  // shortcuts work wherever the focus is in the window
    }
}

void RequestsWindow::createMenus()
{
    // A '-' entry adds a separator. Any other name must be one that createActions has made.
    auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (*name == '-')
                menu->addSeparator();
            else
                menu->addAction(action(QString::fromLatin1(name)));
        }
    };
    add(menuBar()->addMenu(QStringLiteral("&Файл")),
        {"aNew", "aCopy", "aAttach", "aJournal", "-", "aLoadSprav", "aLoadAccepted", "-", "aCommon", "aUpload", "-",
         "aPrint", "-", "aDel", "-", "aExit"});
    add(menuBar()->addMenu(QStringLiteral("&Вид")), {"aStatusBar", "aNotLoadSprav", "-", "aRefresh"});
    add(menuBar()->addMenu(QStringLiteral("&Регистр")), {"aOpenReg", "aCompare", "aCalcByReg"});
    // The Service menu and its References submenu are kept so updateActions can show or hide them
    // as whole menus.
    m_serviceMenu = menuBar()->addMenu(QStringLiteral("&Сервис"));
    m_referencesMenu = m_serviceMenu->addMenu(QStringLiteral("&Справочники"));
    add(m_referencesMenu, {"aPodr", "aUsers"});
    add(m_serviceMenu, {"-", "aLoadReq", "aImport", "aSprExp", "aChangeBase", "-", "aParams"});
    add(menuBar()->addMenu(QStringLiteral("&?")), {"aAbout", "aManual"});
}

void RequestsWindow::createToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Заявки"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    for (const char* name : {"aNew", "aCopy", "aDel", "-", "aLoadSprav", "aCommon", "aUpload", "-", "aRefresh", "-",
                             "aOpenReg", "aCompare", "aCalcByReg", "-", "aParams", "-"}) {
        if (*name == '-')
            m_toolBar->addSeparator();
        else
            m_toolBar->addAction(action(QString::fromLatin1(name)));
    }
    // The source filter and the periods the Department accepts take a row of their own: the
    // periods' text is long and must stay readable beside all the commands.
    addToolBarBreak();
    QToolBar* filterBar = addToolBar(QStringLiteral("Источник финансирования"));
    filterBar->setObjectName(QStringLiteral("ToolBar2"));
    filterBar->setMovable(false);
    m_sourceFilter = new KeyedComboBox(filterBar);
    m_sourceFilter->setObjectName(QStringLiteral("cbLTYPE"));
    for (const core::FinanceSource& source : core::FinanceSources())
        m_sourceFilter->addKeyed(source.name, source.code);
    filterBar->addWidget(m_sourceFilter);
    filterBar->addSeparator();
    m_informationLabel = new QLabel(filterBar);
    m_informationLabel->setObjectName(QStringLiteral("pInformation"));
    m_informationLabel->setStyleSheet(QStringLiteral("color: navy; font-weight: bold; padding-left: 4px;"));
    filterBar->addWidget(m_informationLabel);
    // The toolbar stands a little taller than its buttons.
    m_toolBar->setMinimumHeight(m_toolBar->iconSize().height() + 6 + 2 * m_toolBar->style()->pixelMetric(QStyle::PM_ToolBarItemMargin));

    // The lines view's toolbar gets the same history and attachment action objects as the File
    // menu, so enabling one enables both.
    m_lines->filesToolBar->addAction(action(QStringLiteral("aJournal")));
    m_lines->filesToolBar->addAction(action(QStringLiteral("aAttach")));
    // Before startUp sets m_created, key changes do not query the list. After that, a new source
    // reopens the list under the command guard, so a query error is reported rather than thrown
    // out of the signal.
    connect(m_sourceFilter, &KeyedComboBox::keyChanged, this, [this] {
        if (m_created)
            runCommandGuarded([this] { applyRequestFilter(); });
    });
}

void RequestsWindow::createStatusBar()
{
    m_statusRequests = new QLabel(this);
    m_statusRequests->setMinimumWidth(100);
    m_statusLines = new QLabel(this);
    m_statusLines->setMinimumWidth(50);
    statusBar()->addWidget(m_statusRequests);
    statusBar()->addWidget(m_statusLines, 1);
}

void RequestsWindow::connectCommands()
{
    // aLoadAccepted, aUpload and aLoadReq get no handler here. setCommand can supply them later,
    // because the lookup by name happens when an action is triggered.
    m_commands.insert(QStringLiteral("aLoadSprav"), [this] { updateReferencesCommand(); });
    m_commands.insert(QStringLiteral("aNotLoadSprav"), [this] { toggleReferenceUpdates(); });
    m_commands.insert(QStringLiteral("aStatusBar"), [this] { toggleStatusBar(); });
    m_commands.insert(QStringLiteral("aRefresh"), [this] {
        m_lines->lines().forgetAllowedNames();  // "Обновить" reads everything again
        reopenRequests();
    });
    m_commands.insert(QStringLiteral("aExit"), [this] { close(); });
    m_commands.insert(QStringLiteral("aManual"), [this] { openManual(); });
    m_commands.insert(QStringLiteral("aParams"), [this] { showSettings(); });
    m_commands.insert(QStringLiteral("aUsers"), [this] { showUsers(); });
    m_commands.insert(QStringLiteral("aImport"), [this] { showImport(); });
    m_commands.insert(QStringLiteral("aSprExp"), [this] { ReferenceExportDialog::execute(m_module, this); });
    m_commands.insert(QStringLiteral("aAbout"), [this] { AboutDialog::execute(this); });
    m_commands.insert(QStringLiteral("aNew"), [this] { createRequest(); });
    m_commands.insert(QStringLiteral("aCopy"), [this] { copyRequest(); });
    m_commands.insert(QStringLiteral("aDel"), [this] { deleteRequest(); });
    m_commands.insert(QStringLiteral("aPodr"), [this] { showDepartments(); });
    m_commands.insert(QStringLiteral("aChangeBase"), [this] { changeDatabase(); });
    m_commands.insert(QStringLiteral("aOpenReg"), [this] { openRegister(); });
    m_commands.insert(QStringLiteral("aCompare"), [this] { compareWithRegister(); });
    m_commands.insert(QStringLiteral("aCalcByReg"), [this] { ui::fillFromRegister(*this); });
    m_commands.insert(QStringLiteral("aLineRegister"),
                      [this] { ui::showMedicineRegister(*this, beneficiaries::SummaryKind::MedicineLines); });
    m_commands.insert(QStringLiteral("aLineRegisterChanges"),
                      [this] { ui::showMedicineRegister(*this, beneficiaries::SummaryKind::ChangedLines); });
    m_commands.insert(QStringLiteral("aPrint"), [this] { printList(); });
    // Saves a reason being edited before the summary is formed.
    m_commands.insert(QStringLiteral("aCommon"), [this] {
        m_lines->postEdit();
        ui::formSummary(*this, *m_requestDialogs);
    });
    m_commands.insert(QStringLiteral("aJournal"), [this] {
        // A desktop opener is made for each run and lives only while the command runs.
        DesktopDocumentOpener opener;
        ui::showRequestHistory(*this, opener);
    });
    m_commands.insert(QStringLiteral("aAttach"), [this] {
        DesktopDocumentOpener opener;
        ui::showAttachments(*this, opener);
    });
    m_commands.insert(QStringLiteral("aLineFiles"), [this] {
        DesktopDocumentOpener opener;
        ui::showLineFiles(*this, opener);
    });
    // Every action, with or without a handler, is connected to runCommand with its own name
    // captured by value.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const QString name = it.key();
        connect(it.value(), &QAction::triggered, this, [this, name] { runCommand(name); });
    }
}

// requestCommands and formSummary use whatever dialogs are set at the moment they run, so a
// replacement affects every later command.
void RequestsWindow::setRequestDialogs(std::unique_ptr<requests::RequestDialogs> dialogs)
{
    m_requestDialogs = std::move(dialogs);
}

void RequestsWindow::setCommand(const QString& actionName, std::function<void()> handler)
{
    m_commands.insert(actionName, std::move(handler));
}

void RequestsWindow::runCommand(const QString& name)
{
    m_commands.run(name);
}

void RequestsWindow::runCommandGuarded(const std::function<void()>& work)
{
    m_commands.guarded(work);
}

void RequestsWindow::notAvailable(const QString& name)
{
    m_commands.notAvailable(name);
}

// Returns false for a second, overlapping start-up or a disconnected database. The EndOfCreation
// destructor clears startingUp on every exit, including an exception.
bool RequestsWindow::startUp()
{
    core::RunState& state = m_module.state();
    if (state.startingUp || !m_module.database().isConnected())
        return false;
    state.startingUp = true;
    struct EndOfCreation {
        core::RunState& state;
        ~EndOfCreation() { state.startingUp = false; }
    } end{state};

    m_hints->routeTo(statusBar());
    setWindowTitle(baseCaption());
    runStartupReferenceUpdate();
    if (state.readOnlyDatabase)
        m_module.prompts().info(QStringLiteral("Устаревшая версия базы данных. Режим чтения."));
    createVisaColumns();
    m_lines->fillGroups();
    // m_created is set before the source key changes. The signal blocker stops that change from
    // reopening the list, and applyRequestFilter then opens it once.
    m_created = true;
    {
        const QSignalBlocker blocker(m_sourceFilter);
        m_sourceFilter->setKey(QStringLiteral("0"));
    }
    applyRequestFilter();
    updatePeriodInformation();
    return true;
}

// Parts are added only when they exist. With no version and no institution the caption is the
// program name, ": " and the database path.
QString RequestsWindow::baseCaption() const
{
    const core::RunState& state = m_module.state();
    QString caption = QStringLiteral("Parvenox");
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty())
        caption += QStringLiteral(" (версия ") + version + QStringLiteral(") ");
    if (!state.institutionName.isEmpty())
        caption += state.institutionName + u' ';
    caption += QStringLiteral(": ") + m_module.database().path();
    if (state.readOnlyDatabase)
        caption += QStringLiteral(" устаревшая версия БД - режим чтения");
    return caption;
}

void RequestsWindow::runStartupReferenceUpdate()
{
    // With the box checked the update is skipped silently. With no update hook it is only logged.
    if (referenceUpdatesOff())
        return;
    if (!m_referenceUpdate) {
        qInfo().noquote() << "Обновление справочников при запуске пропущено: обмен с Департаментом не подключён.";
        return;
    }
    if (runReferenceUpdate(true))
        m_module.prompts().info(QStringLiteral("Обновление справочников программы через интранет закончено."));
}

void RequestsWindow::checkRegisterDocuments()
{
    if (!m_module.database().isConnected())
        return;
    // The check runs inside runWithProgress on its own connection made from a copy of the
    // parameters. An error message is split at CRLF into the lines of the text dialog.
    runCommandGuarded([this] {
        const db::Database::Params params = m_module.database().params();
        const core::CheckResult result = runWithProgress(
            this, QStringLiteral("Проверка документов в регистре льготников..."),
            [params] { return core::checkRegisterDocumentsOnOwnConnection(params); });
        if (result.ok)
            m_module.prompts().info(QStringLiteral("Ошибки по заполнению документов в регистре не найдены."));
        else
            m_textLines(QStringLiteral("Ошибки в регистре льготников"),
                        QStringLiteral("Внесите необходимые изменения в регистр льготников:"),
                        result.message.split(QStringLiteral("\r\n")));
    });
}

void RequestsWindow::createVisaColumns()
{
    // The visa kinds decide the extra list columns. The shared index is refilled in place, so the
    // existing list rules read the new texts.
    m_visaKinds = requests::readVisaKinds(m_module.database());
    *m_visas = requests::VisaIndex(m_module.visaTexts());
    m_requestGrid->setColumns(requests::requestListColumns(m_visaKinds));
}

void RequestsWindow::changeDatabase()
{
    m_lines->postEdit();
    // Only a real change refreshes the window. Any other outcome leaves it as it was.
    if (m_module.changeDatabase() == core::DataModule::DatabaseChange::Changed)
        showChangedDatabase();
}

// The program works on another database now, as another user perhaps: the caption, the visa
// columns, the groups, the list and the information panel are read again from it.
void RequestsWindow::showChangedDatabase()
{
    // The title is built from scratch with the current user's name. showEvent adds the prefix only
    // on the first show, so it is not added twice.
    setWindowTitle(u'[' + m_module.state().userName + QStringLiteral("] ") + baseCaption());
    if (m_module.state().readOnlyDatabase)
        m_module.prompts().info(QStringLiteral("Устаревшая версия базы данных. Режим чтения."));
    createVisaColumns();
    m_lines->fillGroups();
    applyRequestFilter();
    updatePeriodInformation();
}

void RequestsWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show that is not spontaneous applies the layouts and the user prefix.
    // Spontaneous shows come from the window system, such as restoring a minimised window.
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    restoreGridLayouts();
    setWindowTitle(u'[' + m_module.state().userName + QStringLiteral("] ") + windowTitle());
    m_requestGrid->setFocus();
}

void RequestsWindow::applyRequestFilter()
{
    // The selection is read before the query changes. The same request is selected again if the
    // new filter still lists it; otherwise row 0 is selected.
    const std::optional<requests::RequestRow> selected = currentRequest();
    const requests::RequestFilter filter = requests::buildRequestFilter(m_module.state(), m_sourceFilter->keyText());
    m_requestQuery.setLine(requests::kRequestFilterLine, filter.line);
    // Bindings are cleared so parameters of a previous filter line do not stay bound.
    m_requestQuery.clearBindings();
    for (const auto& [name, value] : filter.bindings)
        m_requestQuery.bind(name, value);
    openRequestList(selected ? QVariant(selected->id) : QVariant());
}

void RequestsWindow::reopenRequests(std::optional<qint64> requestId)
{
    // With no id given, the current request, if there is one, stays selected.
    if (!requestId) {
        if (const std::optional<requests::RequestRow> selected = currentRequest())
            requestId = selected->id;
    }
    openRequestList(requestId ? QVariant(*requestId) : QVariant());
}

void RequestsWindow::openRequestList(const QVariant& selectId)
{
    // A reason still being edited is saved before the rows under it are replaced.
    m_lines->postEdit();
    *m_visas = requests::VisaIndex(m_module.visaTexts());  // an update may have brought new visas
    {
        core::BusyCursor busy(m_module.prompts());
        db::Dataset rows = m_requestQuery.open();
        // An empty result closes the grid, so isRequestListOpen is false and both status counts
        // read "Закрыто".
        if (rows.isEmpty()) {
            m_requestGrid->closeData();
        } else {
            m_requestGrid->gridModel().setDataset(std::move(rows));
            // goToId fails when the request is filtered out or deleted; row 0 is taken then. For
            // example, after aDel removes request 7, reopenRequests asks for id 7 again, does not
            // find it and lands on the first row.
            if (!selectId.isValid() || !m_requestGrid->goToId(selectId))
                m_requestGrid->setCurrentRow(0);
        }
    }
    updateStatusCounts();
    updateActions();
    // The lines view is told even if the current row stayed the same, because the rows under it
    // have just been read again.
    m_lines->requestChanged();
}

void RequestsWindow::requestListChanged()
{
    m_lines->requestChanged();
}

std::optional<requests::RequestRow> RequestsWindow::currentRequest() const
{
    const int row = m_requestGrid->currentRow();
    // A closed or empty list, or a row out of range, gives no request.
    if (!isRequestListOpen() || row < 0 || row >= requestCount())
        return std::nullopt;
    return requests::RequestRow::from(m_requestGrid->gridModel().row(row));
}

bool RequestsWindow::isRequestListOpen() const
{
    // An open list with no rows counts as not open.
    return m_requestGrid->gridModel().isOpen() && m_requestGrid->gridModel().rowCount() > 0;
}

int RequestsWindow::requestCount() const
{
    return m_requestGrid->gridModel().isOpen() ? m_requestGrid->gridModel().rowCount() : 0;
}

// The checked state of aNotLoadSprav is the one place this setting is kept. The registry only
// stores it between runs.
bool RequestsWindow::referenceUpdatesOff() const
{
    return action(QStringLiteral("aNotLoadSprav"))->isChecked();
}

requests::RequestContext RequestsWindow::context()
{
    return {m_module.database(), m_module.state(), m_module.settings(), m_module.prompts()};
}

requests::ActionInputs RequestsWindow::actionInputs() const
{
    const core::RunState& state = m_module.state();
    requests::ActionInputs inputs;
    inputs.empty = !isRequestListOpen();
    inputs.readOnly = state.readOnlyDatabase;
    inputs.institutionKnown = !state.institutionId.isEmpty();
    inputs.role = state.role;
    inputs.registerAccess = state.hasRegisterAccess();
    inputs.referenceUpdatesOff = referenceUpdatesOff();
    return inputs;
}

void RequestsWindow::updateActions()
{
    const core::RunState& state = m_module.state();
    // Most states come from requests::actionStates. aImport is always enabled but visible only to
    // administrators. aSprExp is enabled but always hidden.
    const requests::RequestActions states = requests::actionStates(actionInputs());
    apply(action(QStringLiteral("aPrint")), states.print);
    apply(action(QStringLiteral("aDel")), states.del);
    apply(action(QStringLiteral("aJournal")), states.journal);
    apply(action(QStringLiteral("aAttach")), states.attach);
    apply(action(QStringLiteral("aNew")), states.newRequest);
    apply(action(QStringLiteral("aCopy")), states.copy);
    apply(action(QStringLiteral("aLoadAccepted")), states.loadAccepted);
    apply(action(QStringLiteral("aUpload")), states.upload);
    apply(action(QStringLiteral("aCommon")), states.common);
    apply(action(QStringLiteral("aCalcByReg")), states.calcByReg);
    apply(action(QStringLiteral("aLoadReq")), states.loadReq);
    apply(action(QStringLiteral("aChangeBase")), states.changeBase);
    apply(action(QStringLiteral("aParams")), states.params);
    apply(action(QStringLiteral("aImport")), {true, state.isAdministrator()});
    apply(action(QStringLiteral("aSprExp")), {true, false});
    apply(action(QStringLiteral("aOpenReg")), states.openRegister);
    apply(m_serviceMenu->menuAction(), states.serviceMenu);
    apply(m_referencesMenu->menuAction(), states.references);
}

// After each line load, attachments and journal are enabled for that request on top of what
// updateActions set. With no request, narrowByRequest receives a null pointer.
void RequestsWindow::linesLoaded(const std::optional<requests::RequestRow>& request)
{
    const requests::RequestNarrowing narrowing =
        requests::narrowByRequest(request ? &*request : nullptr, m_module.state().readOnlyDatabase);
    action(QStringLiteral("aAttach"))->setEnabled(narrowing.attachEnabled);
    action(QStringLiteral("aJournal"))->setEnabled(narrowing.journalEnabled);
    updateStatusCounts();
}

void RequestsWindow::updateStatusCounts()
{
    const bool listed = isRequestListOpen();
    m_statusRequests->setText(listed ? QStringLiteral("Заявок: %1").arg(requestCount()) : QStringLiteral("Закрыто"));
    // For example, 12 listed requests with 40 loaded lines show "Заявок: 12" and "Лекарственных
    // средств: 40". Closed lines show "Закрыто" on the right even when requests are listed.
    m_statusLines->setText(listed && m_lines->isOpen() ? QStringLiteral("Лекарственных средств: %1").arg(m_lines->lineCount())
                                                   : QStringLiteral("Закрыто"));
}

void RequestsWindow::updatePeriodInformation()
{
    db::Database& database = m_module.database();
    // periodInformation gets a callback that reads each period's version label from the database.
    m_informationLabel->setText(requests::periodInformation(
        m_module.settings(), [&database](const QDate& start, const QDate& version, const QString& source) {
            return requests::versionLabel(database, start, version, source);
        }));
}

void RequestsWindow::updateReferencesCommand()
{
    if (!m_referenceUpdate) {
        notAvailable(QStringLiteral("aLoadSprav"));
        return;
    }
    if (runReferenceUpdate(false))
        m_module.prompts().info(QStringLiteral("Обновление справочников программы через интранет закончено."));
    // The list is reopened even when the update reports failure, so any references it did bring
    // are shown.
    reopenRequests();
}

bool RequestsWindow::runReferenceUpdate(bool atStartup)
{
    // Callers check that m_referenceUpdate is set before this runs.
    const bool updated = m_referenceUpdate(atStartup);
    // The periods the update brings are shown at once, whichever command ran it.
    updatePeriodInformation();
    return updated;
}

requests::ReferenceUpdate RequestsWindow::referenceUpdate()
{
    if (!m_referenceUpdate)
        return {};
    // Commands get this wrapper rather than the raw hook, so every update also refreshes the
    // period information. With no hook they get an empty function.
    return [this](bool atStartup) { return runReferenceUpdate(atStartup); };
}

requests::RequestCommands RequestsWindow::requestCommands()
{
    // Built afresh for each command with the current dialogs, the update hook and whether updates
    // are allowed.
    return requests::RequestCommands(context(), *m_requestDialogs, referenceUpdate(), !referenceUpdatesOff());
}

void RequestsWindow::toggleReferenceUpdates()
{
    // On a read-only database the box is forced off. The action has already toggled when this
    // runs, so isChecked gives the new state.
    const bool readOnly = m_module.state().readOnlyDatabase;
    QAction* notLoad = action(QStringLiteral("aNotLoadSprav"));
    if (readOnly)
        notLoad->setChecked(false);
    action(QStringLiteral("aLoadSprav"))->setEnabled(requests::exchangeCommandsEnabled(notLoad->isChecked(), readOnly));
    // The summary and the upload follow the box too, but only where the list has a request.
    const requests::RequestActions states = requests::actionStates(actionInputs());
    action(QStringLiteral("aCommon"))->setEnabled(states.common.enabled);
    action(QStringLiteral("aUpload"))->setEnabled(states.upload.enabled);
}

void RequestsWindow::toggleStatusBar()
{
    statusBar()->setVisible(action(QStringLiteral("aStatusBar"))->isChecked());
}

void RequestsWindow::openManual()
{
    const QString manual = core::findManual(m_module.paths().executableDir, QStringLiteral("Руководство.doc"));
    // With no manual found, an AppError names the full native path where the manual was expected.
    if (manual.isEmpty())
        throw core::AppError(QStringLiteral("Файл \"")
                             + QDir::toNativeSeparators(QDir(m_module.paths().executableDir).absoluteFilePath(QStringLiteral("Руководство.doc")))
                             + QStringLiteral("\" не найден!"));
    DesktopDocumentOpener().open(manual);
}

void RequestsWindow::createRequest()
{
    m_lines->postEdit();
    requests::RequestCommands commands = requestCommands();
    std::optional<qint64> created;
    // Creating may find a conflicting request. The list moves to that request before the error is
    // rethrown to the command guard.
    try {
        created = commands.create();
    } catch (const requests::RequestExistsError& error) {
        m_requestGrid->goToId(error.existingId());  // the user sees the request that is in the way
        throw;
    }
    // Only a created id reopens the list, and it reopens on that request.
    if (created)
        reopenRequests(*created);
}

void RequestsWindow::copyRequest()
{
    m_lines->postEdit();
    const std::optional<requests::RequestRow> selected = currentRequest();
    if (!selected)
        return;
    requests::RequestCommands commands = requestCommands();
    if (const std::optional<qint64> target = commands.copy(*selected))
        reopenRequests(*target);
}

void RequestsWindow::deleteRequest()
{
    m_lines->postEdit();
    const std::optional<requests::RequestRow> selected = currentRequest();
    if (!selected)
        return;
    requests::RequestCommands commands = requestCommands();
    // After a removal the list is reopened. The deleted request cannot be reselected, so row 0
    // becomes current.
    if (commands.remove(*selected))
        reopenRequests();
}

void RequestsWindow::printList()
{
    m_lines->postEdit();
    const std::optional<requests::RequestRow> request = currentRequest();
    if (!request)
        return;
    // The headings describe the selected request: its institution, its period, its source.
    const int row = m_requestGrid->currentRow();
    // The institution name comes from the list row, not from the RequestRow.
    const QString institution = m_requestGrid->gridModel().dataset().value(row, QStringLiteral("LPU_NAME")).toString();
    const QStringList headings =
        reports::listHeadings(institution, QString::number(request->dateReq.year()), request->ltype);
    m_lines->loadLines();  // the lines of this request, not of one a moment ago
    DesktopDocumentOpener opener;
    ListPrintDialog::print(m_module.prompts(), opener, QStringLiteral("Parvenox"), *m_lines->linesGrid, headings, this);
}

void RequestsWindow::openRegister()
{
    m_lines->postEdit();
    const QString database = m_module.database().path();
    // The path is compared so that a database chosen inside the register refreshes the whole
    // window; otherwise only the list is reopened.
    RegisterWindow::execute(m_module, referenceUpdate(), this);
    // The register may have chosen another database ("Выбрать БД"); it feeds the register
    // columns of the lines in any case: they are read again.
    if (m_module.database().path() != database)
        showChangedDatabase();
    else
        reopenRequests();
}

void RequestsWindow::showDepartments()
{
    DepartmentsDialog::execute(m_module, this);
    // References are reopened whatever the dialog did. The settings dialog reopens them only when
    // it returns true.
    m_module.reopenReferences();
}

void RequestsWindow::showSettings()
{
    if (SettingsDialog::execute(m_module, this))
        m_module.reopenReferences();
}

void RequestsWindow::showImport()
{
    // The import window reopens the shared references itself; the list may show new names.
    ImportWindow::execute(m_module, this);
    reopenRequests();
}

void RequestsWindow::showUsers()
{
    UsersDialog::execute(m_module.database(), m_module.prompts(), m_module.registry(), this);
    m_module.reopenReferences();
}

void RequestsWindow::restoreWindowState()
{
    core::UserRegistry& registry = m_module.registry();
    const QString key = kSettingsKey + u'/';
    // The default size is set first, so missing or unreadable stored geometry leaves the window at
    // 900×650.
    resize(900, 650);
    restoreGeometry(registry.value(key + QStringLiteral("Geometry")).toByteArray());
    const bool statusShown = registry.value(key + QStringLiteral("StatusBar"), true).toBool();
    action(QStringLiteral("aStatusBar"))->setChecked(statusShown);
    statusBar()->setVisible(statusShown);
    const int gridHeight = registry.value(key + QStringLiteral("RequestGridHeight"), 250).toInt();
    // With the stored 250 and a window 650 high, the panes get 250 and 400. The lower pane gets at
    // least 100.
    m_splitter->setSizes({gridHeight, std::max(height() - gridHeight, 100)});
    action(QStringLiteral("aNotLoadSprav"))->setChecked(registry.value(key + QStringLiteral("NotLoadSprav"), false).toBool());
    // Applies the restored box to the exchange actions.
    toggleReferenceUpdates();
}

void RequestsWindow::saveWindowState()
{
    try {
        core::UserRegistry& registry = m_module.registry();
        const QString key = kSettingsKey + u'/';
        registry.setValue(key + QStringLiteral("Geometry"), saveGeometry());
        registry.setValue(key + QStringLiteral("StatusBar"), action(QStringLiteral("aStatusBar"))->isChecked());
        registry.setValue(key + QStringLiteral("RequestGridHeight"), m_splitter->sizes().value(0));
        registry.setValue(key + QStringLiteral("NotLoadSprav"), referenceUpdatesOff());
        // The enabled states of the three exchange actions are only written here.
        // restoreWindowState recomputes them instead of reading them back.
        for (const char* name : {"aLoadSprav", "aCommon", "aUpload"})
            registry.setValue(key + QString::fromLatin1(name) + QStringLiteral("Enabled"),
                              action(QString::fromLatin1(name))->isEnabled());
    } catch (...) {
        // Losing the window's placement is not worth an error on the way out.
    }
}

namespace {

// The key joins the user's layout group with the grid's object name, such as gRequest, so each
// grid keeps its own entry.
QString layoutKey(const QString& user, const DataGrid& grid)
{
    return core::grid::ColumnLayoutStore::groupFor(RequestsWindow::kSettingsKey, user) + u'/' + grid.objectName();
}

}  // namespace

void RequestsWindow::restoreGridLayouts()
{
    const QString user = m_module.state().userName;
    // Layouts are stored per user, so each user gets their own columns for both grids.
    for (DataGrid* grid : {m_requestGrid, static_cast<DataGrid*>(m_lines->linesGrid)}) {
        try {
            const QStringList stored = m_module.registry().value(layoutKey(user, *grid)).toStringList();
            if (!stored.isEmpty())
                grid->applyLayout(core::grid::ColumnLayout::fromStrings(stored));
        } catch (...) {
            // A layout that cannot be read leaves the columns as they are.
        }
    }
}

void RequestsWindow::saveGridLayouts()
{
    // A window that was never shown never restored its layouts. Saving then would overwrite the
    // stored layouts with the defaults.
    if (!m_shown)
        return;
    const QString user = m_module.state().userName;
    for (const DataGrid* grid : {m_requestGrid, static_cast<DataGrid*>(m_lines->linesGrid)}) {
        try {
            m_module.registry().setValue(layoutKey(user, *grid), grid->currentLayout().toStrings());
        } catch (...) {
            // A layout that cannot be saved is not worth an error on the way out.
        }
    }
}

bool RequestsWindow::selectRequest(qint64 id)
{
    // Returns false when the request is not in the current list.
    return m_requestGrid->goToId(id);
}

void RequestsWindow::finishLineEdit()
{
    m_lines->postEdit();
}

void RequestsWindow::reloadLines()
{
    m_lines->loadLines();
}

qint64 RequestsWindow::currentMedicineId() const
{
    return m_lines->currentReqId();
}

bool RequestsWindow::showMedicineLine(qint64 reqId)
{
    // selectMedicine runs a pending line load first, so a medicine of the newly selected request
    // can be found.
    return m_lines->selectMedicine(reqId);
}

QString RequestsWindow::periodInformation() const
{
    // These accessors return the texts exactly as they are shown in the window.
    return m_informationLabel->text();
}

QString RequestsWindow::requestCountText() const
{
    return m_statusRequests->text();
}

QString RequestsWindow::lineCountText() const
{
    return m_statusLines->text();
}

// "Сравнительная потребность": the comparative demand of the request's source at the date the
// request stands for.
void RequestsWindow::compareWithRegister()
{
    // Needs only a current request, not a current line. The report covers the request's source as
    // a whole.
    const std::optional<requests::RequestRow> request = currentRequest();
    if (!request)
        return;
    beneficiaries::SummaryReportInput input;
    input.kind = beneficiaries::SummaryKind::ComparativeDemand;
    input.ltype = request->ltype.toInt();
    input.reportTime = requests::registerReportTime(*request, core::now());
    input.institutionId = m_module.state().institutionId;
    RegisterReportWindow::showPrepared(m_module, input, this);
}

}  // namespace ui

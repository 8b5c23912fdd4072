/*
 * The register's main window: a filtered list of persons on the left and, on the right, the
 * selected person's categories, presences and schemes. Every register command is a QAction created
 * from registerCommands() and run by name through m_commands, which also guards other work. The
 * filter panel, the source box and the without-excluded switch build a SQL condition, which
 * applyFilter writes into the persons query. openPersons reads the rows, keeps the selection by
 * ID, hands the current person to the details panel and recomputes the action states. startUp must
 * succeed before the window is shown, since it fills the filter and opens the list for the first
 * time.
 */
#include "ui/register/RegisterWindow.h"

#include "core/AppError.h"
#include "core/Clock.h"
#include "core/ManualFile.h"
#include "core/BusyCursor.h"
#include "core/DataModule.h"
#include "core/ErrorLog.h"
#include "core/PersonChecks.h"
#include "core/Prompts.h"
#include "core/UserRegistry.h"
#include "db/DbError.h"
#include "register/DeletionRefusals.h"
#include "register/DiagnosisCodeList.h"
#include "register/FilterLists.h"
#include "register/PensionFundChoice.h"
#include "register/RegisterActions.h"
#include "register/RegisterColumns.h"
#include "register/RegisterQueries.h"
#include "register/SchemeColumnChoice.h"
#include "requests/AttachmentTarget.h"
#include "requests/RequestHistory.h"
#include "ui/core/AboutDialog.h"
#include "ui/core/DesktopDocumentOpener.h"
#include "ui/core/SettingsDialog.h"
#include "ui/core/UsersDialog.h"
#include "ui/files/ReferenceExportDialog.h"
#include "ui/widgets/ListPrintDialog.h"
#include "ui/register/CategoryDialog.h"
#include "ui/register/MonitoringLoadDialog.h"
#include "ui/register/OldRegisterImportRun.h"
#include "ui/register/PersonCardDialog.h"
#include "ui/register/PersonDetailsPanel.h"
#include "ui/register/StandardReportsDialog.h"
#include "ui/register/PresenceDialog.h"
#include "ui/register/RegisterChoiceDialog.h"
#include "ui/register/RegisterCommands.h"
#include "ui/register/RegisterDataCheckWindow.h"
#include "ui/register/RegisterFilterPanel.h"
#include "ui/register/RegisterReportWindow.h"
#include "ui/register/RegisterUploadCommand.h"
#include "ui/register/SchemeDialog.h"
#include "ui/requests/AttachmentsDialog.h"
#include "ui/requests/DepartmentsDialog.h"
#include "ui/requests/RequestHistoryDialog.h"
#include "ui/widgets/ColumnsDialog.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridItemModel.h"
#include "ui/widgets/HintRouter.h"
#include "ui/widgets/KeyedComboBox.h"
#include "ui/widgets/TextLinesDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace ui {
namespace {

// The register's list has no request behind it: its period is the current year.
QStringList registerHeadings(const QString& institutionName, const QString& ltype)
{
    // The year comes from core::today(), so a list printed on the last day of a year and one
    // printed the next day carry different headings.
    return reports::listHeadings(institutionName, QString::number(core::today().year()), ltype);
}

void apply(QAction* action, const beneficiaries::CommandState& state)
{
    // Enabled and visible are set separately, so a command can be shown greyed out or hidden
    // altogether.
    action->setEnabled(state.enabled);
    action->setVisible(state.visible);
}

bool hasRows(const DataGrid& grid)
{
    // A closed model counts as having no rows, as does an open but empty one.
    return grid.gridModel().isOpen() && grid.gridModel().rowCount() > 0;
}

QVariant currentValue(const DataGrid& grid, const QString& field)
{
    // An invalid QVariant comes back when the grid is closed or empty or has no current row, for
    // example currentRow() of -1. Callers test isValid() rather than comparing with 0.
    const int row = grid.currentRow();
    if (!hasRows(grid) || row < 0 || row >= grid.gridModel().rowCount())
        return {};
    return grid.gridModel().dataset().value(row, field);
}

}  // namespace

// The registry group under which restoreWindowState and saveWindowState keep the geometry,
// splitter sizes and reference-update switch, e.g. "RegisterWindow/Geometry".
const QString RegisterWindow::kSettingsKey = QStringLiteral("RegisterWindow");

// Widgets and actions are built here, but no rows are read: the list is first opened by startUp.
// m_commands finds actions through action(name), so it can only run commands once createActions
// has filled m_actions.
RegisterWindow::RegisterWindow(core::DataModule& module, QWidget* parent)
    : QMainWindow(parent),
      m_module(module),
      m_personsQuery(module.database(), beneficiaries::personsSql()),
      m_commands(module.errorHandler(), module.prompts(), [this](const QString& name) { return action(name); }),
      m_hints(new HintRouter(this)),
      m_upload(new RegisterUploadCommand(*this, module)),
      m_textLines([this](const QString& caption, const QString& label, const QStringList& lines) {
          // checkRegister shows its list of errors through this callable, with the standard export
          // of the text-lines dialog.
          TextLinesDialog::run(caption, label, lines, true, TextLinesExport::standard(), this);
      })
{
    setObjectName(QStringLiteral("fmMainReg"));
    setMinimumSize(450, 250);
    // newPerson and editPerson open the card only through this callable and act on the outcome it
    // returns. ID 0 means a new person.
    m_openCard = [this](qint64 idp, int source, const QString& key) {
        return PersonCardDialog::execute(m_module, idp, source, key, this);
    };

    m_persons = new DataGrid(this);
    m_persons->setObjectName(QStringLiteral("gPeople"));
    // The grid is tied to the same query whose filter line applyFilter rewrites and readPersons
    // opens.
    m_persons->setQuery(&m_personsQuery);
    m_persons->setMultiSelect(true);
    m_persons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_persons->setColumns(beneficiaries::personsColumns());
    // The rules go to the grid's model, separately from the column layout set just above.
    m_persons->gridModel().setRules(beneficiaries::personsRules());
    m_filter = new RegisterFilterPanel(this);
    m_details = new PersonDetailsPanel(module.database(), this);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(2);
    leftLayout->addWidget(m_filter);
    leftLayout->addWidget(m_persons, 1);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splPeople"));
    m_splitter->addWidget(left);
    m_splitter->addWidget(m_details);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setChildrenCollapsible(false);
    setCentralWidget(m_splitter);

    // The actions must exist before the menus, tool bars, command handlers and double clicks look
    // them up by name.
    createActions();
    createMenus();
    createToolBars();
    createStatusBar();
    connectCommands();
    connectDoubleClicks();

    // Moving in the list hands the new person to the details. openPersons blocks this signal while
    // it replaces the rows, then calls personMoved itself once.
    connect(m_persons->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &RegisterWindow::personMoved);
    // The counts and action states depend on the detail grids' rows, so they are recomputed when a
    // load finishes.
    connect(m_details, &PersonDetailsPanel::loaded, this, &RegisterWindow::detailsLoaded);
    // A filter change reopens the list through runGuarded, so any failure goes through the command
    // runner's guard instead of escaping the slot.
    connect(m_filter, &RegisterFilterPanel::changed, this, [this] { runGuarded([this] { applyFilter(); }); });
    // A chosen group whose codes cannot all be read is named; the list is filtered by the rest.
    connect(m_filter->diagnosisList, &KeyedComboBox::keyChanged, this, [this] {
        // No group, or the "all" key, has no codes to check, so nothing is warned about.
        const QString codes = m_filter->diagnosisList->keyText();
        if (codes.isEmpty() || codes == beneficiaries::kAllKey)
            return;
        runGuarded([this, codes] {
            // Each warning is shown in its own message box, one after another.
            for (const QString& warning : beneficiaries::diagnosisFilterWarnings(m_module.database(), codes))
                m_module.prompts().warning(warning, QStringLiteral("Предупреждение"));
        });
    });
    connect(m_details->schemesGrid, &DataGrid::ellipsisClicked, this, [this](int, int column) {
        // Only the ellipsis of the HASFILES column opens the scheme's files. The ellipses of other
        // columns do nothing here.
        if (m_details->schemesGrid->gridModel().column(column).field == QLatin1String("HASFILES"))
            action(QStringLiteral("aSchemeFiles"))->trigger();
    });
    // Restoring comes before the first counts and action states, because it sets the
    // reference-update switch that updateActions reads.
    restoreWindowState();
    updateStatusCounts();
    updateActions();
}

RegisterWindow::~RegisterWindow()
{
    // Saving in the destructor keeps the placement however the window was closed. The hints are
    // then routed away from the status bar that is about to go.
    saveWindowState();
    m_hints->routeTo(nullptr);
}

void RegisterWindow::execute(core::DataModule& module, requests::ReferenceUpdate update, QWidget* parent)
{
    // The reasons name the schemes' closing reasons: read them as they are now.
    core::reopenQuery(module.database(), module.queries().requestReasons);
    // The window lives on this stack frame. runModal returns only after it closes, and the
    // destructor then saves its state.
    RegisterWindow window(module, parent);
    window.setReferenceUpdate(std::move(update));
    window.setWindowModality(Qt::ApplicationModal);
    // When startUp fails, because there is no connection or the list could not be read, the window
    // is never shown.
    if (window.startUp())
        window.runModal();
}

void RegisterWindow::runModal()
{
    // A local loop waits for the closed signal, which closeEvent emits only for an accepted close.
    QEventLoop loop;
    connect(this, &RegisterWindow::closed, &loop, &QEventLoop::quit);
    show();
    loop.exec();
}

void RegisterWindow::createActions()
{
    // Each command becomes one action named after the command and indexed in m_actions for
    // action(name) and runCommand. An icon left at SP_CustomBase means no icon.
    for (const MainCommand& command : registerCommands()) {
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
        // The action is added to the window as well, so its shortcut works even where no menu or
        // tool bar shows it.
        addAction(action);
    }
    // This switch is not one of the commands. It starts checked, is not saved, and each toggle
    // refilters the list (see createToolBars).
    m_withoutExcluded = new QAction(QStringLiteral("без искл. пациентов"), this);
    m_withoutExcluded->setObjectName(QStringLiteral("btnWithoutExcluded"));
    m_withoutExcluded->setCheckable(true);
    m_withoutExcluded->setChecked(true);
    HintRouter::setHint(m_withoutExcluded, QStringLiteral("Без исключённых|Не показывать пациентов, исключённых из всех "
                                                          "категорий и регистров"));
}

void RegisterWindow::createMenus()
{
    // A name starting with '-' is a separator. Any other name must be one created in
    // createActions.
    auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (*name == '-')
                menu->addSeparator();
            else
                menu->addAction(action(QString::fromLatin1(name)));
        }
    };
    add(menuBar()->addMenu(QStringLiteral("&Файл")),
        {"aNew", "aDel", "-", "aLoadSprav", "aUploadReg", "-", "aPrint", "-", "aExit"});
    add(menuBar()->addMenu(QStringLiteral("&Вид")),
        {"aToolBar", "aStatusBar", "aNotLoadSprav", "-", "aColumns", "-", "aRefresh"});
    m_serviceMenu = menuBar()->addMenu(QStringLiteral("&Сервис"));
    m_referencesMenu = m_serviceMenu->addMenu(QStringLiteral("&Справочники"));
    m_referencesMenu->menuAction()->setStatusTip(QStringLiteral("Настройка справочников программы"));
    add(m_referencesMenu, {"aPodr", "aUsers", "aSprExp"});
    // The leading separator sets the service commands apart from the references submenu above
    // them.
    add(m_serviceMenu, {"-", "aRepLek", "aLoadQuendal", "aImport", "aChangeBase", "-", "aParams"});
    // Reports and the data check are plain items on the menu bar, not menus.
    menuBar()->addAction(action(QStringLiteral("aReportsReg")));
    menuBar()->addAction(action(QStringLiteral("aControlReg")));
    add(menuBar()->addMenu(QStringLiteral("&?")), {"aAbout", "aManual"});
}

void RegisterWindow::createToolBars()
{
    m_toolBar = addToolBar(QStringLiteral("Регистр"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_source = new KeyedComboBox(m_toolBar);
    m_source->setObjectName(QStringLiteral("cbLTYPE"));
    // The source box's current key is the ltype that filters the persons. It is also passed, as a
    // number, to the cards, dialogs and reports.
    m_source->setItems(beneficiaries::filterlists::sources());
    m_toolBar->addWidget(m_source);
    m_toolBar->addSeparator();
    for (const char* name : {"aNew", "aEdit", "aDel", "-", "aLoadSprav", "aUploadReg", "-", "aRefresh", "-", "aCheckReg",
                             "-", "aParams"}) {
        if (*name == '-')
            m_toolBar->addSeparator();
        else
            m_toolBar->addAction(action(QString::fromLatin1(name)));
    }
    // The height is the icon height plus 6 plus two item margins. For example, 16-pixel icons and
    // a 2-pixel margin give 16 + 6 + 4 = 26.
    m_toolBar->setMinimumHeight(m_toolBar->iconSize().height() + 6
                                + 2 * m_toolBar->style()->pixelMetric(QStyle::PM_ToolBarItemMargin));
    QToolBar* switches = addToolBar(QStringLiteral("Пациенты"));
    switches->setObjectName(QStringLiteral("ToolBar2"));
    switches->setMovable(false);
    switches->addAction(m_withoutExcluded);

    // The detail panel's tool bars share these same actions, so updateActions enables or hides
    // each command in every place at once.
    m_details->categoriesToolBar->addActions({action(QStringLiteral("aAddCatl")), action(QStringLiteral("aEditCatl")),
                                              action(QStringLiteral("aDelCatl"))});
    m_details->presencesToolBar->addActions({action(QStringLiteral("aAddReg")), action(QStringLiteral("aEditReg")),
                                             action(QStringLiteral("aDelReg"))});
    m_details->schemesToolBar->addActions({action(QStringLiteral("aJournal")), action(QStringLiteral("aAddLS")),
                                           action(QStringLiteral("aCopyLS")), action(QStringLiteral("aEditLS")),
                                           action(QStringLiteral("aDelLS"))});
    // m_created stays false until startUp has filled the filter. Source changes during setup
    // therefore do not reopen the list early.
    connect(m_source, &KeyedComboBox::keyChanged, this, [this] {
        if (m_created)
            runGuarded([this] { sourceChanged(); });
    });
    connect(m_withoutExcluded, &QAction::toggled, this, [this] {
        if (m_created)
            runGuarded([this] { applyFilter(); });
    });
}

void RegisterWindow::createStatusBar()
{
    m_statusPersons = new QLabel(this);
    m_statusPersons->setMinimumWidth(120);
    m_statusSchemes = new QLabel(this);
    statusBar()->addWidget(m_statusPersons);
    statusBar()->addWidget(m_statusSchemes, 1);
}

void RegisterWindow::connectCommands()
{
    // Each handler is registered under its action's name. The loop at the end connects every
    // action's triggered signal to runCommand with that name.
    m_commands.insert(QStringLiteral("aNew"), [this] { newPerson(); });
    m_commands.insert(QStringLiteral("aChangeBase"), [this] { changeDatabase(); });
    m_commands.insert(QStringLiteral("aRepLek"), [this] {
        StandardReportsDialog dialog(m_module, this);
        dialog.exec();
    });
    m_commands.insert(QStringLiteral("aEdit"), [this] { editPerson(); });
    // aDel deletes nothing. It shows the refusal personDeletionRefusal returns, as an error or as
    // information.
    m_commands.insert(QStringLiteral("aDel"), [this] { refusePersonDeletion(); });
    m_commands.insert(QStringLiteral("aLoadSprav"), [this] { updateReferences(); });
    m_commands.insert(QStringLiteral("aRefresh"), [this] { reopenPersons(); });
    // The upload command lives as long as the window and reopens its lists itself when a run ends.
    m_commands.insert(QStringLiteral("aUploadReg"), [this] { m_upload->run(); });
    m_commands.insert(QStringLiteral("aParams"), [this] {
        // References are reread only when SettingsDialog::execute returns true.
        if (SettingsDialog::execute(m_module, this))
            m_module.reopenReferences();
    });
    m_commands.insert(QStringLiteral("aCheckReg"), [this] { checkRegister(); });
    m_commands.insert(QStringLiteral("aColumns"), [this] { chooseSchemeColumns(); });
    m_commands.insert(QStringLiteral("aPrint"), [this] { printList(); });
    m_commands.insert(QStringLiteral("aExit"), [this] { close(); });
    // A checkable action has already changed its check state when triggered is emitted, so
    // isChecked() is the new value here.
    m_commands.insert(QStringLiteral("aToolBar"), [this] { m_toolBar->setVisible(action(QStringLiteral("aToolBar"))->isChecked()); });
    m_commands.insert(QStringLiteral("aStatusBar"),
                      [this] { statusBar()->setVisible(action(QStringLiteral("aStatusBar"))->isChecked()); });
    m_commands.insert(QStringLiteral("aNotLoadSprav"), [this] { toggleReferenceUpdates(); });
    m_commands.insert(QStringLiteral("aControlReg"), [this] { askControl(); });
    m_commands.insert(QStringLiteral("aLoadQuendal"), [this] { loadMonitoring(); });
    // Departments and users are references too, so they are reread after their dialogs, however
    // those dialogs closed.
    m_commands.insert(QStringLiteral("aPodr"), [this] {
        DepartmentsDialog::execute(m_module, this);
        m_module.reopenReferences();
    });
    m_commands.insert(QStringLiteral("aUsers"), [this] {
        UsersDialog::execute(m_module.database(), m_module.prompts(), m_module.registry(), this);
        m_module.reopenReferences();
    });
    m_commands.insert(QStringLiteral("aSprExp"), [this] { ReferenceExportDialog::execute(m_module, this); });
    m_commands.insert(QStringLiteral("aAbout"), [this] { AboutDialog::execute(this); });
    m_commands.insert(QStringLiteral("aManual"), [this] { openManual(); });
    // Category deletion is refused without looking at any row: categoryDeletionRefusal takes no
    // arguments. The same holds for schemes below.
    m_commands.insert(QStringLiteral("aDelCatl"), [this] {
        const beneficiaries::DeletionRefusal refusal = beneficiaries::categoryDeletionRefusal();
        showRefusal(refusal.text, refusal.isError);
    });
    m_commands.insert(QStringLiteral("aDelReg"), [this] { refusePresenceDeletion(); });
    m_commands.insert(QStringLiteral("aAddCatl"), [this] { openCategory(true); });
    m_commands.insert(QStringLiteral("aEditCatl"), [this] { openCategory(false); });
    m_commands.insert(QStringLiteral("aAddReg"), [this] { openPresence(true); });
    m_commands.insert(QStringLiteral("aEditReg"), [this] { openPresence(false); });
    m_commands.insert(QStringLiteral("aAddLS"), [this] { openScheme(SchemeDialog::Opening::New); });
    m_commands.insert(QStringLiteral("aCopyLS"), [this] { openScheme(SchemeDialog::Opening::Copy); });
    m_commands.insert(QStringLiteral("aEditLS"), [this] { openScheme(SchemeDialog::Opening::Edit); });
    m_commands.insert(QStringLiteral("aDelLS"), [this] {
        const beneficiaries::DeletionRefusal refusal = beneficiaries::schemeDeletionRefusal();
        showRefusal(refusal.text, refusal.isError);
    });
    m_commands.insert(QStringLiteral("aJournal"), [this] { showHistory(); });
    m_commands.insert(QStringLiteral("aSchemeFiles"), [this] { showSchemeFiles(); });
    m_commands.insert(QStringLiteral("aImport"), [this] { importOldRegister(); });
    m_commands.insert(QStringLiteral("aReportsReg"), [this] {
        // The report opens on the source box's key, as a number, and on the present moment.
        RegisterReportWindow::showFull(m_module, sourceKey().toInt(), core::now(), this);
    });
    // The connection is by name, so a handler replaced later through setCommand is used without
    // reconnecting.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const QString name = it.key();
        connect(it.value(), &QAction::triggered, this, [this, name] { runCommand(name); });
    }
}

void RegisterWindow::connectDoubleClicks()
{
    // A double click on each grid runs the edit command of its own list.
    const std::pair<DataGrid*, const char*> grids[] = {{m_persons, "aEdit"},
                                                       {m_details->categoriesGrid, "aEditCatl"},
                                                       {m_details->presencesGrid, "aEditReg"},
                                                       {m_details->schemesGrid, "aEditLS"}};
    for (const auto& [grid, name] : grids) {
        const QString command = QString::fromLatin1(name);
        // The pointer is copied into a plain variable because a C++17 lambda cannot capture a
        // structured binding.
        DataGrid* source = grid;
        connect(grid, &QAbstractItemView::doubleClicked, this, [this, source, command] {
            // A row with a key, in a database that may be changed.
            if (m_module.state().readOnlyDatabase || !currentValue(*source, QStringLiteral("ID")).isValid())
                return;
            // The action's own state still decides: a disabled edit command ignores the double
            // click.
            if (action(command)->isEnabled())
                action(command)->trigger();
        });
    }
}

void RegisterWindow::setCommand(const QString& actionName, std::function<void()> handler)
{
    // A replaced handler takes effect at once, because the actions reach m_commands by name when
    // they fire.
    m_commands.insert(actionName, std::move(handler));
}

void RegisterWindow::runCommand(const QString& name)
{
    m_commands.run(name);
}

void RegisterWindow::runGuarded(const std::function<void()>& work)
{
    m_commands.guarded(work);
}

void RegisterWindow::notAvailable(const QString& name)
{
    m_commands.notAvailable(name);
}

bool RegisterWindow::startUp()
{
    // Without a connection there is no message, and the window is simply not shown.
    if (!m_module.database().isConnected())
        return false;
    // Hints reach the status bar only from here on. The destructor routes them away again.
    m_hints->routeTo(statusBar());
    setWindowTitle(baseCaption());
    try {
        m_filter->fill(m_module.database());
        {
            // The blocker keeps the first-index change from reaching the keyChanged handler.
            // Together with m_created still being false, this means the list is opened once, by
            // the sourceChanged call below.
            const QSignalBlocker blocker(m_source);
            m_source->setCurrentIndex(0);
        }
        m_created = true;
        sourceChanged();
    } catch (const std::exception& error) {
        // Without its list the window has nothing to show: the user sees why, the window closes.
        m_module.errorHandler().handle(error);
        // A false result tells execute not to show the window.
        return false;
    }
    return true;
}

QString RegisterWindow::baseCaption() const
{
    // Without a version the caption is the name, ": " and the database path. With version 3.1, "
    // (версия 3.1) " comes before ": ". A read-only database adds its note at the end.
    QString caption = QStringLiteral("Parvenox");
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty())
        caption += QStringLiteral(" (версия ") + version + QStringLiteral(") ");
    caption += QStringLiteral(": ") + m_module.database().path();
    if (m_module.state().readOnlyDatabase)
        caption += QStringLiteral(" устаревшая версия БД - режим чтения");
    return caption;
}

// "Выбрать БД": on another database, as another user perhaps, the caption, the filter lists
// and the persons list are read again from it.
void RegisterWindow::changeDatabase()
{
    // Any outcome other than Changed leaves the caption, the filter and the list as they were.
    if (m_module.changeDatabase() != core::DataModule::DatabaseChange::Changed)
        return;
    // The user name is added here directly, because showEvent adds it only the first time the
    // window is shown.
    setWindowTitle(u'[' + m_module.state().userName + QStringLiteral("] ") + baseCaption());
    m_filter->fill(m_module.database());
    sourceChanged();
}

void RegisterWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous shows, such as restoring from minimised, and every show after the first are
    // skipped, so the name is prefixed once.
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    // Prefixes the current caption, e.g. "[user] " followed by what baseCaption gave.
    setWindowTitle(u'[' + m_module.state().userName + QStringLiteral("] ") + windowTitle());
    m_persons->setFocus();
}

void RegisterWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    // closed is emitted only when the close was accepted, and that is what ends the loop in
    // runModal.
    if (event->isAccepted())
        emit closed();
}

QString RegisterWindow::sourceKey() const
{
    // The key is returned as text. Callers use toInt() where a number is needed, so a non-numeric
    // key becomes 0.
    return m_source->keyText();
}

beneficiaries::RegisterFilter RegisterWindow::currentFilter() const
{
    beneficiaries::RegisterFilter filter;
    // The institution comes from the run state and the source from the box. The panel then adds
    // its own fields on top.
    filter.institutionId = m_module.state().institutionId;
    filter.ltype = sourceKey();
    filter.withoutExcluded = m_withoutExcluded->isChecked();
    m_filter->applyTo(filter);
    return filter;
}

void RegisterWindow::sourceChanged()
{
    // The panel rebuilds its source-dependent lists before the list is filtered with them.
    m_filter->sourceChanged(m_module.database(), m_module.state().institutionId, sourceKey());
    applyFilter();
}

void RegisterWindow::applyFilter()
{
    // The condition's text replaces one line of the query. Its bindings replace all earlier ones;
    // clearing first keeps a value from the previous filter out of the new one.
    const beneficiaries::SqlCondition condition = beneficiaries::personsFilter(currentFilter());
    // The details panel shows only actual schemes while that box is checked.
    m_details->setActualSchemesOnly(m_filter->actualSchemesBox->isChecked());
    m_personsQuery.setLine(beneficiaries::kPersonsFilterLine, condition.text);
    m_personsQuery.clearBindings();
    for (const auto& [name, value] : condition.bindings)
        m_personsQuery.bind(name, value);
    // The selected person is taken before the reopen, so they stay selected when the new filter
    // still finds them.
    const std::optional<qint64> selected = currentPerson();
    openPersons(selected ? QVariant(*selected) : QVariant());
}

void RegisterWindow::reopenPersons(std::optional<qint64> idp)
{
    // Without an explicit ID the current person is kept. After a save, callers pass the saved ID
    // so that row becomes current.
    if (!idp)
        idp = currentPerson();
    openPersons(idp ? QVariant(*idp) : QVariant());
}

void RegisterWindow::openPersons(const QVariant& selectId)
{
    {
        // The cursor and the blocker end with this block, so personMoved below runs once with the
        // final current row rather than on each reset.
        core::BusyCursor busy(m_module.prompts());
        db::Dataset rows = readPersons();
        const QSignalBlocker blocker(m_persons->selectionModel());
        // A filter that finds nobody leaves the list open and empty ("Пациентов: 0"), not closed.
        const bool found = !rows.isEmpty();
        m_persons->gridModel().setDataset(std::move(rows));
        // When no ID is wanted, or the wanted one is not among the rows, the first row becomes
        // current. An empty list gets no current row.
        if (found && (!selectId.isValid() || !m_persons->goToId(selectId)))
            m_persons->setCurrentRow(0);
    }
    updateStatusCounts();
    updateActions();
    personMoved();
}

db::Dataset RegisterWindow::readPersons()
{
    try {
        // Only the older-database error becomes the user's message. Any other database error is
        // rethrown unchanged.
        return m_personsQuery.open();
    } catch (const db::DbError& error) {
        if (!beneficiaries::isOlderDatabaseError(error))
            throw;
        // The server's words go to the error log; the user reads which version the database
        // needs. Without its list the window has nothing to show and closes.
        core::appendErrorLog(m_module.paths().errorLogFile(), QDateTime::currentDateTime(), error.message(), error.code());
        // The close is queued with a zero delay, so it runs from the event loop after the
        // exception has been handled, not during it.
        if (isVisible())
            QTimer::singleShot(0, this, &QWidget::close);
        throw core::AppError(beneficiaries::olderDatabaseMessage());
    }
}

void RegisterWindow::personMoved()
{
    const std::optional<qint64> idp = currentPerson();
    // With no current person, the details get an invalid QVariant.
    m_details->personChanged(idp ? QVariant(*idp) : QVariant());
}

void RegisterWindow::detailsLoaded()
{
    updateStatusCounts();
    updateActions();
}

std::optional<qint64> RegisterWindow::currentPerson() const
{
    const QVariant idp = currentValue(*m_persons, QStringLiteral("IDP"));
    // A missing IDP gives nullopt, never 0, so ID 0 stays free to mean a new person.
    return idp.isValid() ? std::optional<qint64>(idp.toLongLong()) : std::nullopt;
}

int RegisterWindow::personCount() const
{
    // A closed list counts as zero persons, like an empty one.
    return m_persons->gridModel().isOpen() ? m_persons->gridModel().rowCount() : 0;
}

bool RegisterWindow::selectPerson(qint64 idp)
{
    // False when the ID is not among the rows the current filter shows.
    return m_persons->goToId(idp);
}

void RegisterWindow::updateStatusCounts()
{
    // A closed list reads "Закрыто" and an open, empty one "Пациентов: 0". Thirty-seven rows give
    // "Пациентов: 37".
    m_statusPersons->setText(m_persons->gridModel().isOpen() ? QStringLiteral("Пациентов: %1").arg(personCount())
                                                             : QStringLiteral("Закрыто"));
    const DataGrid& schemes = *m_details->schemesGrid;
    m_statusSchemes->setText(schemes.gridModel().isOpen()
                                 ? QStringLiteral("Лекарственных схем: %1").arg(schemes.gridModel().rowCount())
                                 : QStringLiteral("Закрыто"));
}

QString RegisterWindow::personCountText() const
{
    return m_statusPersons->text();
}

QString RegisterWindow::schemeCountText() const
{
    return m_statusSchemes->text();
}

void RegisterWindow::updateActions()
{
    const core::RunState& state = m_module.state();
    beneficiaries::RegisterActionInputs inputs;
    inputs.readOnly = state.readOnlyDatabase;
    // An empty institution ID counts as unknown.
    inputs.institutionKnown = !state.institutionId.isEmpty();
    inputs.administrator = state.isAdministrator();
    // The access text must be exactly "+;+" after trimming. " +;+ " qualifies; "+;-" does not.
    inputs.importRights = state.registerAccess.trimmed() == QLatin1String("+;+");
    inputs.referenceUpdatesOff = action(QStringLiteral("aNotLoadSprav"))->isChecked();
    inputs.persons = hasRows(*m_persons);
    // The details belong to the selected person only once they are loaded for them.
    const bool detailsCurrent = inputs.persons && !m_details->isLoadPending();
    // Rows left over from the previous person do not count while a load is pending.
    inputs.categories = detailsCurrent && hasRows(*m_details->categoriesGrid);
    inputs.presences = detailsCurrent && hasRows(*m_details->presencesGrid);
    inputs.schemes = detailsCurrent && hasRows(*m_details->schemesGrid);
    const beneficiaries::RegisterActions states = beneficiaries::registerActionStates(inputs);
    // Each action takes its state from the computed set. aSchemeFiles is always visible and is
    // enabled only while the current person's schemes are loaded and not empty.
    const std::pair<const char*, beneficiaries::CommandState> table[] = {
        {"aNew", states.newPerson},          {"aEdit", states.editPerson},       {"aDel", states.deletePerson},
        {"aLoadSprav", states.loadReferences}, {"aUploadReg", states.upload},    {"aParams", states.params},
        {"aPrint", states.print},            {"aAddCatl", states.addCategory},   {"aEditCatl", states.editCategory},
        {"aDelCatl", states.deleteCategory}, {"aAddReg", states.addPresence},    {"aEditReg", states.editPresence},
        {"aDelReg", states.deletePresence},  {"aJournal", states.journal},       {"aAddLS", states.addScheme},
        {"aCopyLS", states.copyScheme},      {"aEditLS", states.editScheme},     {"aDelLS", states.deleteScheme},
        {"aRepLek", states.serviceReports},  {"aLoadQuendal", states.loadMonitoring}, {"aImport", states.importOld},
        {"aChangeBase", states.changeBase},  {"aSchemeFiles", {inputs.schemes, true}}};
    for (const auto& [name, state] : table)
        apply(action(QString::fromLatin1(name)), state);
    // The references submenu has no action in the table, so its menu action is enabled here.
    m_referencesMenu->menuAction()->setEnabled(states.references.enabled);
}

void RegisterWindow::toggleReferenceUpdates()
{
    // On a read-only database the reference-update switch is forced off, whatever the user clicked
    // or the saved state held.
    if (m_module.state().readOnlyDatabase)
        action(QStringLiteral("aNotLoadSprav"))->setChecked(false);
    updateActions();
}

std::optional<QString> RegisterWindow::choosePensionFundPerson()
{
    const QString title = QStringLiteral("Выберите пациента из федерального регистра Пенсионного фонда");
    const QVector<beneficiaries::PensionFundPerson> persons = beneficiaries::pensionFundChoices(m_module.database());
    QStringList lines{QStringLiteral("<Ввести вручную>")};
    for (const beneficiaries::PensionFundPerson& person : persons)
        lines << person.text;
    const std::optional<int> chosen = m_module.prompts().chooseLine(title, title, lines, 0);
    if (!chosen)
        return std::nullopt;
    return *chosen <= 0 || *chosen > persons.size() ? QString() : persons[*chosen - 1].key;
}

void RegisterWindow::newPerson()
{
    const int source = sourceKey().toInt();
    QString key;
    // Only source 1 offers the Pension Fund choice before the card opens.
    if (source == 1) {
        const std::optional<QString> chosen = choosePensionFundPerson();
        if (!chosen)
            return;
        key = *chosen;
    }
    // ID 0 opens an empty card for a new person. The key chosen above, if any, goes with it.
    const PersonCardOutcome outcome = m_openCard(0, source, key);
    switch (outcome.kind) {
    case PersonCardOutcome::Kind::Saved:
        // The filter's medicines are rebuilt from the database before the list reopens with the
        // saved person selected.
        m_filter->rebuildMedicines(m_module.database(), m_module.state().institutionId, sourceKey());
        reopenPersons(outcome.idp);
        break;
    case PersonCardOutcome::Kind::Found:
        // The similar person is selected when the current filter shows them. Otherwise a message
        // reports that one was found.
        if (!selectPerson(outcome.idp))
            m_module.prompts().info(QStringLiteral("Найден похожий пациент."));
        break;
    case PersonCardOutcome::Kind::Cancelled:
        break;
    }
}

void RegisterWindow::editPerson()
{
    const std::optional<qint64> idp = currentPerson();
    if (!idp)
        return;
    const PersonCardOutcome outcome = m_openCard(*idp, sourceKey().toInt(), QString());
    // Only a saved card reopens the list, with the same person kept selected.
    if (outcome.kind == PersonCardOutcome::Kind::Saved)
        reopenPersons(*idp);
}

void RegisterWindow::showRefusal(const QString& text, bool isError)
{
    if (isError)
        m_module.prompts().error(text);
    else
        m_module.prompts().info(text);
}

void RegisterWindow::refusePersonDeletion()
{
    const std::optional<qint64> idp = currentPerson();
    if (!idp)
        return;
    m_details->loadNow();  // the refusal looks at the lists of this person
    // The three flags tell the refusal whether the person still has categories, presences or
    // schemes.
    const beneficiaries::DeletionRefusal refusal = beneficiaries::personDeletionRefusal(
        m_module.database(), *idp,
        {hasRows(*m_details->categoriesGrid), hasRows(*m_details->presencesGrid), hasRows(*m_details->schemesGrid)});
    showRefusal(refusal.text, refusal.isError);
}

void RegisterWindow::refusePresenceDeletion()
{
    const std::optional<qint64> idp = currentPerson();
    const QVariant reg = currentValue(*m_details->presencesGrid, QStringLiteral("IDREG"));
    // Both a current person and a current presence row are needed.
    if (!idp || !reg.isValid())
        return;
    const beneficiaries::DeletionRefusal refusal = beneficiaries::presenceDeletionRefusal(
        m_module.database(), *idp, reg.toInt(), currentValue(*m_details->presencesGrid, QStringLiteral("LTYPE")).toInt());
    showRefusal(refusal.text, refusal.isError);
}

void RegisterWindow::requireStoredDocuments(qint64 idp) const
{
    const core::CheckResult result = core::checkStoredPersonDocuments(m_module.database(), idp);
    // A failed check becomes an AppError, which ends the calling command before any dialog opens.
    if (!result.ok)
        throw core::AppError(result.message);
}

void RegisterWindow::requirePersonRecord(qint64 idp) const
{
    // The person's ltype is taken from the persons row, not from the source box.
    const QString ltype = currentValue(*m_persons, QStringLiteral("LTYPE")).toString();
    const core::CheckResult result = core::checkPersonRecord(m_module.database(), idp, ltype, true);
    if (!result.ok)
        throw core::AppError(result.message);
}

void RegisterWindow::openCategory(bool isNew)
{
    const std::optional<qint64> idp = currentPerson();
    const QVariant idpc = currentValue(*m_details->categoriesGrid, QStringLiteral("IDPC"));
    // Editing needs a current category row; adding needs only a person.
    if (!idp || (!isNew && !idpc.isValid()))
        return;
    requireStoredDocuments(*idp);
    const std::optional<qint64> saved =
        CategoryDialog::execute(m_module, isNew ? 0 : idpc.toLongLong(), *idp, sourceKey().toInt(), this);
    // The categories list is reloaded with the saved row made current.
    if (saved)
        m_details->reloadOn(m_details->categoriesGrid, *saved);
}

void RegisterWindow::openPresence(bool isNew)
{
    const std::optional<qint64> idp = currentPerson();
    const QVariant idpreg = currentValue(*m_details->presencesGrid, QStringLiteral("IDPREG"));
    if (!idp || (!isNew && !idpreg.isValid()))
        return;
    requirePersonRecord(*idp);
    // For an edit the register is the current row's. A new presence instead asks for one of the
    // current source's registers.
    int idreg = currentValue(*m_details->presencesGrid, QStringLiteral("IDREG")).toInt();
    if (isNew) {
        const std::optional<int> chosen = RegisterChoiceDialog::choose(m_module, sourceKey().toInt(), this);
        if (!chosen)
            return;
        idreg = *chosen;
    }
    // The source passed on is the person's own, read from the persons row.
    const int personSource = currentValue(*m_persons, QStringLiteral("LTYPE")).toInt();
    const std::optional<qint64> saved =
        PresenceDialog::execute(m_module, isNew ? 0 : idpreg.toLongLong(), personSource, *idp, idreg, this);
    if (saved)
        m_details->reloadOn(m_details->presencesGrid, *saved);
}

void RegisterWindow::openScheme(SchemeDialog::Opening opening)
{
    const std::optional<qint64> idp = currentPerson();
    const QVariant idl = currentValue(*m_details->schemesGrid, QStringLiteral("IDL"));
    if (!idp || (opening != SchemeDialog::Opening::New && !idl.isValid()))
        return;
    const DataGrid& presences = *m_details->presencesGrid;
    SchemeDialog::Presence presence;
    // With no current presence row these read as 0 and an invalid date. The date check below then
    // lets the scheme through.
    presence.idpreg = currentValue(presences, QStringLiteral("IDPREG")).toLongLong();
    presence.idreg = currentValue(presences, QStringLiteral("IDREG")).toInt();
    presence.source = currentValue(presences, QStringLiteral("LTYPE")).toInt();
    const QDate presenceEnd = currentValue(presences, QStringLiteral("DATE_E")).toDate();
    // A presence that ended today or earlier refuses new and copied schemes; editing is still
    // allowed. An end date of yesterday refuses, and tomorrow allows.
    if (opening != SchemeDialog::Opening::Edit && presenceEnd.isValid() && presenceEnd <= core::today())
        throw core::AppError(
            QStringLiteral("Схема лечения не может быть создана, т.к. пациент не присутствует в данном регистре."));
    requirePersonRecord(*idp);
    const std::optional<qint64> saved = SchemeDialog::execute(m_module, opening, *idp, presence, idl.toLongLong(), this);
    if (!saved)
        return;
    // The filter's medicine list is rebuilt from the database after every saved scheme.
    m_filter->rebuildMedicines(m_module.database(), m_module.state().institutionId, sourceKey());
    m_details->reloadOn(m_details->schemesGrid, *saved);
    // Called again because the schemes list may have gone from empty to non-empty.
    updateActions();
}

void RegisterWindow::updateReferences()
{
    // Without an update routine from execute, the command reports itself as not available.
    if (!m_referenceUpdate) {
        notAvailable(QStringLiteral("aLoadSprav"));
        return;
    }
    // The message appears only when the routine returns true. The list is reopened either way.
    if (m_referenceUpdate(false))
        m_module.prompts().info(QStringLiteral("Обновление справочников программы через интранет закончено."));
    reopenPersons();
}

void RegisterWindow::checkRegister()
{
    core::CheckResult result;
    {
        core::BusyCursor busy(m_module.prompts());
        // The check runs under the busy cursor, which is gone before any message appears.
        result = core::checkRegisterDocuments(m_module.database());
    }
    if (result.ok)
        m_module.prompts().info(QStringLiteral("Ошибки по заполнению документов в регистре не найдены."));
    else
        m_textLines(QStringLiteral("Ошибки в регистре льготников"), QStringLiteral("Внесите необходимые изменения в регистр льготников:"),
                    result.message.split(QStringLiteral("\r\n")));
}

void RegisterWindow::showHistory()
{
    const std::optional<qint64> idp = currentPerson();
    if (!idp)
        return;
    const core::RunState& state = m_module.state();
    DesktopDocumentOpener opener;
    // The history is read for this person and headed with the institution and department from the
    // run state.
    RequestHistoryDialog dialog(requests::RequestHistory::forPerson(m_module.database(), *idp), m_module.prompts(), opener,
                                requests::RequestHistory::personHeading(m_module.database(), state.institutionName,
                                                                        state.departmentId),
                                this);
    dialog.exec();
}

void RegisterWindow::showSchemeFiles()
{
    const QVariant idl = currentValue(*m_details->schemesGrid, QStringLiteral("IDL"));
    if (!idl.isValid())
        return;
    // A scheme without files only shows the (empty) list: files come with the scheme's card.
    const bool editable = !m_module.state().readOnlyDatabase
                          && currentValue(*m_details->schemesGrid, QStringLiteral("HASFILES")).toInt() == 1;
    DesktopDocumentOpener opener;
    // When the dialog returns true the details are reloaded, so the schemes list shows the change.
    if (AttachmentsDialog::execute(m_module, opener, requests::AttachmentTarget::registerLine(idl.toLongLong()), editable, this))
        m_details->loadNow();
}

void RegisterWindow::openManual()
{
    const QString legacyName = QStringLiteral("Руководство.Регистр.doc");
    // An empty result means no manual was found next to the executable.
    const QString manual = core::findManual(m_module.paths().executableDir, legacyName);
    // The message names the full path of the legacy file, with native separators.
    if (manual.isEmpty())
        throw core::AppError(QStringLiteral("Файл \"")
                             + QDir::toNativeSeparators(QDir(m_module.paths().executableDir).absoluteFilePath(legacyName))
                             + QStringLiteral("\" не найден!"));
    DesktopDocumentOpener().open(manual);
}

// The import replaced the institution's register: the settings and references are read again,
// and the lists are rebuilt before the closing message.
void RegisterWindow::importOldRegister()
{
    // nullopt means there is nothing to reload. Otherwise the text is the closing message.
    const std::optional<QString> done = OldRegisterImportRun::execute(m_module, *statusBar());
    if (!done)
        return;
    {
        // The busy cursor covers only the reload; the closing message comes after it.
        core::BusyCursor busy(m_module.prompts());
        m_module.reopenReferences();
        m_filter->fill(m_module.database());
        sourceChanged();
    }
    m_module.prompts().info(*done);
}

void RegisterWindow::askControl()
{
    // Yes is the default answer.
    if (m_module.prompts().askYesNo(QStringLiteral("Выполнить проверку данных регистра?"), core::PromptButton::Yes))
        RegisterDataCheckWindow::execute(m_module, this);
}

// A saved load has added persons, presences and schemes: the references, the filter's medicines
// and every list are read again.
void RegisterWindow::loadMonitoring()
{
    if (!MonitoringLoadDialog::execute(m_module, this))
        return;
    m_module.reopenReferences();
    m_filter->rebuildMedicines(m_module.database(), m_module.state().institutionId, sourceKey());
    reopenPersons();
    m_details->loadNow();
    m_module.prompts().info(QStringLiteral("Загрузка окончена."));
}

// "Столбцы...": the schemes list shows the chosen captions of its description in their order;
// the lists are read again for them.
void RegisterWindow::chooseSchemeColumns()
{
    // The choices are the captions described in the database. The columns shown now are matched to
    // them by title.
    const core::grid::FieldCaptionList choices = beneficiaries::schemeColumnChoices(m_module.database());
    DataGrid& schemes = *m_details->schemesGrid;
    QStringList shown;
    for (const int column : schemes.columnsInOrder())
        shown << schemes.gridModel().column(column).title;
    const std::optional<QStringList> chosen = ColumnsDialog::choose(choices.captions, shown, this);
    if (!chosen)
        return;
    // The columns are rebuilt from the chosen captions. applyFilter then reopens the persons and,
    // through personMoved, the details.
    schemes.setColumns(beneficiaries::chosenSchemesColumns(*chosen, choices));
    applyFilter();
}

void RegisterWindow::printList()
{
    // A closed or empty list prints nothing and shows no message.
    if (!hasRows(*m_persons))
        return;
    DesktopDocumentOpener opener;
    // The headings carry the institution's name, the current year and the source key as text.
    ListPrintDialog::print(m_module.prompts(), opener, QStringLiteral("Регистр льготных категорий граждан"), *m_persons,
                           registerHeadings(m_module.state().institutionName, sourceKey()), this);
}

void RegisterWindow::restoreWindowState()
{
    core::UserRegistry& registry = m_module.registry();
    const QString key = kSettingsKey + u'/';
    // This size holds only when no geometry was saved; restoreGeometry overrides it otherwise.
    resize(1200, 760);
    restoreGeometry(registry.value(key + QStringLiteral("Geometry")).toByteArray());
    const int personsWidth = registry.value(key + QStringLiteral("PersonsWidth"), 640).toInt();
    // The details side gets the rest of the width, but at least 200. A 1200-wide window with the
    // default 640 gives 640 and 560.
    m_splitter->setSizes({personsWidth, std::max(width() - personsWidth, 200)});
    const int panelHeight = registry.value(key + QStringLiteral("PersonPanelHeight"), 300).toInt();
    // The panel keeps at least 150 below it. The groups split the panel height with at least 80
    // left: the defaults 300 and 140 give 140 and 160.
    m_details->splitter->setSizes({panelHeight, std::max(height() - panelHeight, 150)});
    const int categoriesHeight = registry.value(key + QStringLiteral("CategoriesHeight"), 140).toInt();
    m_details->groupsSplitter->setSizes({categoriesHeight, std::max(panelHeight - categoriesHeight, 80)});
    // The tool bar and status bar switches always start checked; their state is not saved.
    for (const char* name : {"aToolBar", "aStatusBar"})
        action(QString::fromLatin1(name))->setChecked(true);
    action(QStringLiteral("aNotLoadSprav"))->setChecked(registry.value(key + QStringLiteral("NotLoadSprav"), false).toBool());
    // Applies the read-only rule to the saved switch and computes the first action states.
    toggleReferenceUpdates();
}

void RegisterWindow::saveWindowState()
{
    try {
        core::UserRegistry& registry = m_module.registry();
        const QString key = kSettingsKey + u'/';
        registry.setValue(key + QStringLiteral("Geometry"), saveGeometry());
        // value(0) stores the first pane's size, or 0 when the splitter has no sizes.
        registry.setValue(key + QStringLiteral("PersonsWidth"), m_splitter->sizes().value(0));
        registry.setValue(key + QStringLiteral("PersonPanelHeight"), m_details->splitter->sizes().value(0));
        registry.setValue(key + QStringLiteral("CategoriesHeight"), m_details->groupsSplitter->sizes().value(0));
        registry.setValue(key + QStringLiteral("NotLoadSprav"), action(QStringLiteral("aNotLoadSprav"))->isChecked());
    } catch (...) {
        // Losing the window's placement is not worth an error on the way out.
    }
}

}  // namespace ui

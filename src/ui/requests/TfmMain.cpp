/*
 * The application's main window shows a request list above the selected request's lines, with
 * menus, toolbars and a status bar built from the mainCommands table. Every action is routed by
 * object name through m_commands in runCommand. Names without a handler show a not-available
 * notice, and exceptions go to the module's error handler. FormCreate runs once the window exists
 * and the database is connected: it updates references, checks the register, builds visa columns
 * and opens the list. After each list load, EnDis and EnableActions refresh the status texts and
 * which commands are enabled or visible.
 */
#include "ui/requests/TfmMain.h"

#include "core/AppError.h"
#include "core/BusyCursor.h"
#include "core/DataModule.h"
#include "core/FinanceSources.h"
#include "core/PersonChecks.h"
#include "core/Prompts.h"
#include "core/UserRegistry.h"
#include "core/grid/ColumnLayout.h"
#include "requests/RequestActions.h"
#include "requests/RequestCommands.h"
#include "requests/RequestListColumns.h"
#include "requests/RequestListQuery.h"
#include "requests/RequestNames.h"
#include "ui/core/DesktopDocumentOpener.h"
#include "ui/core/TfmAbout.h"
#include "ui/core/TfmParams.h"
#include "ui/core/TfmSecurity.h"
#include "ui/files/TfmImport.h"
#include "ui/files/TfmSprExp.h"
#include "ui/requests/AttachCommands.h"
#include "ui/requests/LinesGrid.h"
#include "ui/requests/LinesView.h"
#include "ui/requests/MainCommands.h"
#include "ui/requests/QtRequestDialogs.h"
#include "ui/requests/SummaryCommands.h"
#include "ui/requests/TfmPodr.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridItemModel.h"
#include "ui/widgets/HintRouter.h"
#include "ui/widgets/KeyedComboBox.h"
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

// Sets both the enabled and the visible flag from a state computed in requests::EnableActions.
void apply(QAction* action, const requests::ActionState& state)
{
    action->setEnabled(state.enabled);
    action->setVisible(state.visible);
}

}  // namespace

const QString TfmMain::kSettingsKey = QStringLiteral("TfmMain");

TfmMain::TfmMain(core::DataModule& module, QWidget* parent)
    : QMainWindow(parent),
      m_module(module),
      m_requestQuery(module.database(), requests::requestListSql()),
      m_visas(std::make_shared<requests::VisaIndex>()),
      m_hints(new HintRouter(this)),
      m_requestDialogs(std::make_unique<QtRequestDialogs>(module, this)),
      m_textLines([this](const QString& caption, const QString& label, const QStringList& lines) {
          // Text lists such as register errors are shown through TextLinesDialog with this window
          // as parent.
          TextLinesDialog::run(caption, label, lines, true, TextLinesExport::standard(), this);
      })
{
    setObjectName(QStringLiteral("fmMain"));
    setMinimumSize(450, 250);

    gRequest = new DataGrid(this);
    gRequest->setObjectName(QStringLiteral("gRequest"));
    gRequest->setQuery(&m_requestQuery);
    gRequest->setMultiSelect(true);
    gRequest->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Visa columns are not known until FormCreate reads them, so the list starts with an empty set
    // of visa kinds.
    gRequest->setColumns(requests::requestListColumns({}));
    // The rules get the shared visa index, so refilling its contents later changes what they see
    // without reinstalling them.
    gRequest->gridModel().setRules(requests::requestListRules(m_visas));
    gRequest->gridModel().setIcon(requests::kFilesIcon, style()->standardIcon(QStyle::SP_FileIcon));

    lines = new LinesView(module, this);
    // The lines view reads the selected request through this window's currentRequest.
    lines->setRequestSource([this] { return currentRequest(); });

    splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(gRequest);
    splitter->addWidget(lines);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    setCentralWidget(splitter);

    // Actions must exist before menus, toolbars and command wiring, which all look them up by
    // name; the toolbar step also reaches into lines, created above.
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    connectCommands();

    connect(gRequest->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfmMain::requestListChanged);
    connect(lines, &LinesView::linesLoaded, this, &TfmMain::linesLoaded);
    // Only the ellipsis in the FILES column opens the line's attachments, and it goes through the
    // aLineFiles action so that action's handler and guard apply.
    connect(lines->gMain, &DataGrid::ellipsisClicked, this, [this](int, int column) {
        if (lines->gMain->gridModel().column(column).field == QLatin1String("FILES"))
            action(QStringLiteral("aLineFiles"))->trigger();
    });
    // Delete works only while the focus is in the request grid or its children, and does nothing
    // while aDel is disabled.
    auto* del = new QShortcut(QKeySequence(Qt::Key_Delete), gRequest, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(del, &QShortcut::activated, this, [this] {
        if (action(QStringLiteral("aDel"))->isEnabled())
            action(QStringLiteral("aDel"))->trigger();
    });

    // Restoring state sets the aNotLoadSprav check and applies it to the exchange commands before
    // their first use.
    restoreWindowState();
    EnDis();
    EnableActions();
}

TfmMain::~TfmMain()
{
    // Each save swallows its own errors, so closing never stops on a registry failure.
    saveGridLayouts();
    saveWindowState();
    m_hints->routeTo(nullptr);
}

void TfmMain::createActions()
{
    for (const MainCommand& command : mainCommands()) {
        auto* action = new QAction(command.caption, this);
        action->setObjectName(QString::fromLatin1(command.name));
        if (!command.hint.isEmpty())
            HintRouter::setHint(action, command.hint);
        if (!command.shortcut.isEmpty())
            action->setShortcut(command.shortcut);
        // SP_CustomBase serves as the marker for a command without an icon.
        if (command.icon != QStyle::SP_CustomBase)
            action->setIcon(style()->standardIcon(command.icon));
        action->setCheckable(command.checkable);
        // The object name is the key every later lookup uses, both in m_actions and in m_commands.
        m_actions.insert(action->objectName(), action);
        addAction(action);  // shortcuts work wherever the focus is in the window
    }
}

void TfmMain::createMenus()
{
    auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            // A name starting with '-' stands for a separator in these lists.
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
    // The service and references menus are kept so EnableActions can enable or hide each of them
    // as a whole.
    m_serviceMenu = menuBar()->addMenu(QStringLiteral("&Сервис"));
    m_referencesMenu = m_serviceMenu->addMenu(QStringLiteral("&Справочники"));
    add(m_referencesMenu, {"aPodr", "aUsers"});
    add(m_serviceMenu, {"-", "aLoadReq", "aImport", "aSprExp", "aChangeBase", "-", "aParams"});
    add(menuBar()->addMenu(QStringLiteral("&?")), {"aAbout", "aManual"});
}

void TfmMain::createToolBar()
{
    toolBar = addToolBar(QStringLiteral("Заявки"));
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setMovable(false);
    for (const char* name : {"aNew", "aCopy", "aDel", "-", "aLoadSprav", "aCommon", "aUpload", "-", "aRefresh", "-",
                             "aOpenReg", "aCompare", "aCalcByReg", "-", "aParams", "-"}) {
        if (*name == '-')
            toolBar->addSeparator();
        else
            toolBar->addAction(action(QString::fromLatin1(name)));
    }
    // The source filter and the periods the Department accepts take a row of their own: the
    // periods' text is long and must stay readable beside all the commands.
    addToolBarBreak();
    QToolBar* filterBar = addToolBar(QStringLiteral("Источник финансирования"));
    filterBar->setObjectName(QStringLiteral("ToolBar2"));
    filterBar->setMovable(false);
    cbLTYPE = new KeyedComboBox(filterBar);
    cbLTYPE->setObjectName(QStringLiteral("cbLTYPE"));
    for (const core::FinanceSource& source : core::FinanceSources())
        cbLTYPE->addKeyed(source.name, source.code);
    filterBar->addWidget(cbLTYPE);
    filterBar->addSeparator();
    pInformation = new QLabel(filterBar);
    pInformation->setObjectName(QStringLiteral("pInformation"));
    pInformation->setStyleSheet(QStringLiteral("color: navy; font-weight: bold; padding-left: 4px;"));
    filterBar->addWidget(pInformation);
    // The toolbar stands a little taller than its buttons.
    toolBar->setMinimumHeight(toolBar->iconSize().height() + 6 + 2 * toolBar->style()->pixelMetric(QStyle::PM_ToolBarItemMargin));

    // The lines view's file toolbar reuses the same QAction objects, so enabling them here enables
    // them there too.
    lines->tbFiles->addAction(action(QStringLiteral("aJournal")));
    lines->tbFiles->addAction(action(QStringLiteral("aAttach")));
    connect(cbLTYPE, &KeyedComboBox::keyChanged, this, [this] {
        // Key changes before FormCreate finishes are ignored; after it, the list is refiltered
        // under the command guard.
        if (m_created)
            runCommandGuarded([this] { BuildFind(); });
    });
}

void TfmMain::createStatusBar()
{
    statusRequests = new QLabel(this);
    statusRequests->setMinimumWidth(100);
    statusLines = new QLabel(this);
    statusLines->setMinimumWidth(50);
    statusBar()->addWidget(statusRequests);
    statusBar()->addWidget(statusLines, 1);
}

void TfmMain::connectCommands()
{
    // Keys must match the object names from mainCommands; an action without an entry here reports
    // itself unavailable.
    m_commands.insert(QStringLiteral("aLoadSprav"), [this] { aLoadSpravExecute(); });
    m_commands.insert(QStringLiteral("aNotLoadSprav"), [this] { aNotLoadSpravExecute(); });
    m_commands.insert(QStringLiteral("aStatusBar"), [this] { aStatusBarExecute(); });
    m_commands.insert(QStringLiteral("aRefresh"), [this] { reopenRequests(); });
    m_commands.insert(QStringLiteral("aExit"), [this] { close(); });
    m_commands.insert(QStringLiteral("aManual"), [this] { aManualExecute(); });
    m_commands.insert(QStringLiteral("aParams"), [this] { aParamsExecute(); });
    m_commands.insert(QStringLiteral("aUsers"), [this] { aUsersExecute(); });
    m_commands.insert(QStringLiteral("aImport"), [this] { aImportExecute(); });
    m_commands.insert(QStringLiteral("aSprExp"), [this] { TfmSprExp::execute(m_module, this); });
    m_commands.insert(QStringLiteral("aAbout"), [this] { TfmAbout::execute(this); });
    m_commands.insert(QStringLiteral("aNew"), [this] { aNewExecute(); });
    m_commands.insert(QStringLiteral("aCopy"), [this] { aCopyExecute(); });
    m_commands.insert(QStringLiteral("aDel"), [this] { aDelExecute(); });
    m_commands.insert(QStringLiteral("aPodr"), [this] { aPodrExecute(); });
    m_commands.insert(QStringLiteral("aCommon"), [this] {
        // Pending edits in the lines are posted before commands that read or rebuild requests.
        lines->postEdit();
        ui::aCommonExecute(*this, *m_requestDialogs);
    });
    m_commands.insert(QStringLiteral("aJournal"), [this] {
        // A fresh desktop opener is made for each call and lives only for that call.
        DesktopDocumentOpener opener;
        ui::aJournalExecute(*this, opener);
    });
    m_commands.insert(QStringLiteral("aAttach"), [this] {
        DesktopDocumentOpener opener;
        ui::aAttachExecute(*this, opener);
    });
    m_commands.insert(QStringLiteral("aLineFiles"), [this] {
        DesktopDocumentOpener opener;
        ui::aLineFilesExecute(*this, opener);
    });
    // Handlers are looked up at trigger time, so setCommand can add or replace one after this
    // wiring.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const QString name = it.key();
        // The name is captured by value so each action runs its own command.
        connect(it.value(), &QAction::triggered, this, [this, name] { runCommand(name); });
    }
}

void TfmMain::setRequestDialogs(std::unique_ptr<requests::RequestDialogs> dialogs)
{
    m_requestDialogs = std::move(dialogs);
}

void TfmMain::setCommand(const QString& actionName, std::function<void()> handler)
{
    // insert replaces any handler already stored under the name.
    m_commands.insert(actionName, std::move(handler));
}

void TfmMain::runCommand(const QString& name)
{
    runCommandGuarded([this, name] {
        const auto found = m_commands.constFind(name);
        // An empty std::function counts the same as a missing entry.
        if (found == m_commands.constEnd() || !*found)
            notAvailable(name);
        else
            (*found)();
    });
}

void TfmMain::runCommandGuarded(const std::function<void()>& work)
{
    // Only std::exception is caught; the handler reports it and the command simply ends.
    try {
        work();
    } catch (const std::exception& error) {
        m_module.errorHandler().AppEventsException(error);
    }
}

void TfmMain::notAvailable(const QString& name)
{
    const QAction* command = action(name);
    // The action's text is used after plainCaption, falling back to the raw name when no action
    // has that name.
    const QString caption = command ? plainCaption(command->text()) : name;
    m_module.prompts().info(QStringLiteral("Команда \"%1\" пока недоступна: она появится в следующей версии программы.")
                                .arg(caption));
}

bool TfmMain::FormCreate()
{
    core::RunState& state = m_module.state();
    // A second call during creation, or a call without a connection, returns false and changes
    // nothing.
    if (state.InitInProgress || !m_module.database().isConnected())
        return false;
    state.InitInProgress = true;
    // The guard clears InitInProgress on every exit, including an exception thrown by the steps
    // below.
    struct EndOfCreation {
        core::RunState& state;
        ~EndOfCreation() { state.InitInProgress = false; }
    } end{state};

    m_hints->routeTo(statusBar());
    setWindowTitle(baseCaption());
    runStartupReferenceUpdate();
    if (state.ReadOnlyDatabase)
        m_module.prompts().info(QStringLiteral("Устаревшая версия базы данных. Режим чтения."));
    checkRegisterDocuments();
    createVisaColumns();
    lines->fillGroups();
    // m_created gates the source combo's keyChanged handler, so it is set only after the startup
    // steps.
    m_created = true;
    {
        // The initial key "0" is set with signals blocked, so BuildFind runs once, below, rather
        // than from the combo.
        const QSignalBlocker blocker(cbLTYPE);
        cbLTYPE->setKey(QStringLiteral("0"));
    }
    BuildFind();
    updatePeriod();
    return true;
}

QString TfmMain::baseCaption() const
{
    const core::RunState& state = m_module.state();
    QString caption = QStringLiteral("Parvenox");
    const QString version = QCoreApplication::applicationVersion();
    // A version adds " (версия <v>) " after the name; the user's institution name, then ": " and
    // the database path follow.
    if (!version.isEmpty())
        caption += QStringLiteral(" (версия ") + version + QStringLiteral(") ");
    if (!state.CurrentUserLpuName.isEmpty())
        caption += state.CurrentUserLpuName + u' ';
    caption += QStringLiteral(": ") + m_module.database().path();
    if (state.ReadOnlyDatabase)
        caption += QStringLiteral(" устаревшая версия БД - режим чтения");
    return caption;
}

void TfmMain::runStartupReferenceUpdate()
{
    if (notLoadSprav())
        return;
    // Without an exchange hook the skip is only logged, not shown to the user.
    if (!m_referenceUpdate) {
        qInfo().noquote() << "Обновление справочников при запуске пропущено: обмен с Департаментом не подключён.";
        return;
    }
    // The hook is called with true at startup, and a reported update is announced with a message.
    if (m_referenceUpdate(true))
        m_module.prompts().info(QStringLiteral("Обновление справочников программы через интранет закончено."));
}

void TfmMain::checkRegisterDocuments()
{
    core::CheckResult result;
    {
        core::BusyCursor busy(m_module.prompts());
        result = core::CheckRegisterDocuments(m_module.database());
    }
    // The checker's message is split on CRLF so each problem becomes its own line in the dialog.
    if (result.ok)
        m_module.prompts().info(QStringLiteral("Ошибки по заполнению документов в регистре не найдены."));
    else
        m_textLines(QStringLiteral("Ошибки в регистре льготников"),
                    QStringLiteral("Внесите необходимые изменения в регистр льготников:"),
                    result.message.split(QStringLiteral("\r\n")));
}

void TfmMain::createVisaColumns()
{
    // The index is replaced in place, which keeps the pointer the list's rules hold.
    m_visaKinds = requests::readVisaKinds(m_module.database());
    *m_visas = requests::VisaIndex(m_module.VisaTexts());
    gRequest->setColumns(requests::requestListColumns(m_visaKinds));
}

void TfmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first non-spontaneous show restores layouts and prefixes the title with the user
    // name in brackets; shows the window system sends itself skip this.
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    restoreGridLayouts();
    setWindowTitle(u'[' + m_module.state().CurrentUserName + QStringLiteral("] ") + windowTitle());
    gRequest->setFocus();
}

void TfmMain::BuildFind()
{
    // The selection is read before the query changes so the same request can be found again after
    // reopening.
    const std::optional<requests::RequestRow> selected = currentRequest();
    const requests::RequestFilter filter = requests::BuildFind(m_module.state(), cbLTYPE->keyText());
    m_requestQuery.setLine(requests::kRequestFilterLine, filter.line);
    // Old bindings are cleared so a parameter the new filter no longer uses is not left bound.
    m_requestQuery.clearBindings();
    for (const auto& [name, value] : filter.bindings)
        m_requestQuery.bind(name, value);
    openRequestList(selected ? QVariant(selected->id) : QVariant());
}

void TfmMain::reopenRequests(std::optional<qint64> requestId)
{
    // With no id given, the current request is kept selected if there is one.
    if (!requestId) {
        if (const std::optional<requests::RequestRow> selected = currentRequest())
            requestId = selected->id;
    }
    openRequestList(requestId ? QVariant(*requestId) : QVariant());
}

void TfmMain::openRequestList(const QVariant& selectId)
{
    lines->postEdit();
    *m_visas = requests::VisaIndex(m_module.VisaTexts());  // an update may have brought new visas
    {
        core::BusyCursor busy(m_module.prompts());
        db::Dataset rows = m_requestQuery.open();
        // An empty result closes the grid rather than showing an empty dataset.
        if (rows.isEmpty()) {
            gRequest->closeData();
        } else {
            gRequest->gridModel().setDataset(std::move(rows));
            // When the id is not found, as after a delete, the first row is selected.
            if (!selectId.isValid() || !gRequest->goToId(selectId))
                gRequest->setCurrentRow(0);
        }
    }
    EnDis();
    EnableActions();
    // The lines view is told last, after actions and status reflect the new list.
    lines->requestChanged();
}

void TfmMain::requestListChanged()
{
    lines->requestChanged();
}

std::optional<requests::RequestRow> TfmMain::currentRequest() const
{
    const int row = gRequest->currentRow();
    // A closed or empty list, or a row outside the loaded rows, gives nullopt.
    if (!isRequestListOpen() || row < 0 || row >= requestCount())
        return std::nullopt;
    return requests::RequestRow::from(gRequest->gridModel().row(row));
}

bool TfmMain::isRequestListOpen() const
{
    // An open dataset with no rows counts as closed here, while requestCount only needs the model
    // to be open.
    return gRequest->gridModel().isOpen() && gRequest->gridModel().rowCount() > 0;
}

int TfmMain::requestCount() const
{
    return gRequest->gridModel().isOpen() ? gRequest->gridModel().rowCount() : 0;
}

bool TfmMain::notLoadSprav() const
{
    return action(QStringLiteral("aNotLoadSprav"))->isChecked();
}

requests::RequestContext TfmMain::context()
{
    return {m_module.database(), m_module.state(), m_module.settings(), m_module.prompts()};
}

void TfmMain::EnableActions()
{
    const core::RunState& state = m_module.state();
    requests::ActionInputs inputs;
    inputs.empty = !isRequestListOpen();
    inputs.readOnly = state.ReadOnlyDatabase;
    inputs.institutionKnown = !state.CurrentUserLpu.isEmpty();
    inputs.role = state.CurrentUserRole;
    inputs.registerAccess = state.hasRegisterAccess();
    const requests::RequestActions states = requests::EnableActions(inputs);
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
    // aImport and aSprExp are set outside the computed table: import depends on the administrator
    // check, and export's state is fixed.
    apply(action(QStringLiteral("aImport")), {true, state.isAdministrator()});
    apply(action(QStringLiteral("aSprExp")), {true, false});
    apply(action(QStringLiteral("aOpenReg")), states.openRegister);
    apply(m_serviceMenu->menuAction(), states.serviceMenu);
    apply(m_referencesMenu->menuAction(), states.references);
}

void TfmMain::linesLoaded(const std::optional<requests::RequestRow>& request)
{
    // The lines' request can narrow aAttach and aJournal further after EnableActions; a missing
    // request is passed as nullptr.
    const requests::RequestNarrowing narrowing =
        requests::narrowByRequest(request ? &*request : nullptr, m_module.state().ReadOnlyDatabase);
    action(QStringLiteral("aAttach"))->setEnabled(narrowing.attachEnabled);
    action(QStringLiteral("aJournal"))->setEnabled(narrowing.journalEnabled);
    EnDis();
}

void TfmMain::EnDis()
{
    const bool listed = isRequestListOpen();
    statusRequests->setText(listed ? QStringLiteral("Заявок: %1").arg(requestCount()) : QStringLiteral("Закрыто"));
    // The line count shows only while both the request list and the lines are open.
    statusLines->setText(listed && lines->isOpen() ? QStringLiteral("Лекарственных средств: %1").arg(lines->lineCount())
                                                   : QStringLiteral("Закрыто"));
}

void TfmMain::updatePeriod()
{
    db::Database& database = m_module.database();
    pInformation->setText(requests::periodInformation(
        m_module.settings(), [&database](const QDate& start, const QDate& version, const QString& source) {
            return requests::VersionLabel(database, start, version, source);
        }));
}

void TfmMain::aLoadSpravExecute()
{
    if (!m_referenceUpdate) {
        notAvailable(QStringLiteral("aLoadSprav"));
        return;
    }
    // The hook is called with false here, and the list and period label are refreshed whether or
    // not it reported an update.
    if (m_referenceUpdate(false))
        m_module.prompts().info(QStringLiteral("Обновление справочников программы через интранет закончено."));
    reopenRequests();
    updatePeriod();
}

requests::ReferenceUpdate TfmMain::updateBeforeCreation()
{
    // With no exchange hook, an empty ReferenceUpdate is returned.
    if (!m_referenceUpdate)
        return {};
    // The periods the update brings are shown at once, as after the command.
    return [this](bool atStartup) {
        const bool updated = m_referenceUpdate(atStartup);
        updatePeriod();
        return updated;
    };
}

requests::RequestCommands TfmMain::requestCommands()
{
    // Commands get a fresh context and the update hook wrapped to refresh the period label; the
    // last argument is whether references are loaded.
    return requests::RequestCommands(context(), *m_requestDialogs, updateBeforeCreation(), !notLoadSprav());
}

void TfmMain::aNotLoadSpravExecute()
{
    const bool readOnly = m_module.state().ReadOnlyDatabase;
    QAction* notLoad = action(QStringLiteral("aNotLoadSprav"));
    // A read-only database always clears the check before the exchange commands' state is
    // computed.
    if (readOnly)
        notLoad->setChecked(false);
    const bool enabled = requests::exchangeCommandsEnabled(notLoad->isChecked(), readOnly);
    for (const char* name : {"aLoadSprav", "aCommon", "aUpload"})
        action(QString::fromLatin1(name))->setEnabled(enabled);
}

void TfmMain::aStatusBarExecute()
{
    statusBar()->setVisible(action(QStringLiteral("aStatusBar"))->isChecked());
}

void TfmMain::aManualExecute()
{
    const QString path = QDir::toNativeSeparators(
        QDir(m_module.paths().executableDir).absoluteFilePath(QStringLiteral("Руководство.doc")));
    // A missing manual throws an AppError, which runCommandGuarded hands to the error handler.
    if (!QFileInfo::exists(path))
        throw core::AppError(QStringLiteral("Файл \"") + path + QStringLiteral("\" не найден!"));
    DesktopDocumentOpener().open(path);
}

void TfmMain::aNewExecute()
{
    lines->postEdit();
    requests::RequestCommands commands = requestCommands();
    std::optional<qint64> created;
    try {
        created = commands.aNewExecute();
    } catch (const requests::RequestExistsError& error) {
        gRequest->goToId(error.existingId());  // the user sees the request that is in the way
        // The error is rethrown so the guard still reports it.
        throw;
    }
    if (created)
        reopenRequests(*created);
}

void TfmMain::aCopyExecute()
{
    lines->postEdit();
    const std::optional<requests::RequestRow> selected = currentRequest();
    if (!selected)
        return;
    requests::RequestCommands commands = requestCommands();
    // Only a copy that produced a target id reopens the list on it.
    if (const std::optional<qint64> target = commands.aCopyExecute(*selected))
        reopenRequests(*target);
}

void TfmMain::aDelExecute()
{
    lines->postEdit();
    const std::optional<requests::RequestRow> selected = currentRequest();
    if (!selected)
        return;
    requests::RequestCommands commands = requestCommands();
    // The deleted id is still the current row, is not found after reopening, and so the first row
    // gets selected.
    if (commands.aDelExecute(*selected))
        reopenRequests();
}

void TfmMain::aPodrExecute()
{
    TfmPodr::execute(m_module, this);
    // References are reopened after the departments window whatever happened in it, whereas
    // parameters reopen them only when TfmParams reports acceptance.
    m_module.ReopenSprav();
}

void TfmMain::aParamsExecute()
{
    if (TfmParams::execute(m_module, this))
        m_module.ReopenSprav();
}

void TfmMain::aImportExecute()
{
    // The import window reopens the shared references itself; the list may show new names.
    TfmImport::execute(m_module, this);
    reopenRequests();
}

void TfmMain::aUsersExecute()
{
    TfmSecurity::execute(m_module.database(), m_module.prompts(), m_module.registry(), this);
    m_module.ReopenSprav();
}

void TfmMain::restoreWindowState()
{
    core::UserRegistry& registry = m_module.registry();
    const QString key = kSettingsKey + u'/';
    // The default size stays when no geometry was stored, since restoreGeometry with empty data
    // changes nothing.
    resize(900, 650);
    restoreGeometry(registry.value(key + QStringLiteral("Geometry")).toByteArray());
    const bool statusShown = registry.value(key + QStringLiteral("StatusBar"), true).toBool();
    action(QStringLiteral("aStatusBar"))->setChecked(statusShown);
    statusBar()->setVisible(statusShown);
    const int gridHeight = registry.value(key + QStringLiteral("RequestGridHeight"), 250).toInt();
    // The lower pane gets the rest of the window height, but at least 100 pixels: 650 high with
    // 250 stored gives 250 and 400.
    splitter->setSizes({gridHeight, std::max(height() - gridHeight, 100)});
    action(QStringLiteral("aNotLoadSprav"))->setChecked(registry.value(key + QStringLiteral("NotLoadSprav"), false).toBool());
    // The restored check is applied at once to the exchange commands.
    aNotLoadSpravExecute();
}

void TfmMain::saveWindowState()
{
    try {
        core::UserRegistry& registry = m_module.registry();
        const QString key = kSettingsKey + u'/';
        registry.setValue(key + QStringLiteral("Geometry"), saveGeometry());
        registry.setValue(key + QStringLiteral("StatusBar"), action(QStringLiteral("aStatusBar"))->isChecked());
        registry.setValue(key + QStringLiteral("RequestGridHeight"), splitter->sizes().value(0));
        registry.setValue(key + QStringLiteral("NotLoadSprav"), notLoadSprav());
        // Each exchange command's enabled state is stored under its name followed by "Enabled".
        for (const char* name : {"aLoadSprav", "aCommon", "aUpload"})
            registry.setValue(key + QString::fromLatin1(name) + QStringLiteral("Enabled"),
                              action(QString::fromLatin1(name))->isEnabled());
    } catch (...) {
        // Losing the window's placement is not worth an error on the way out.
    }
}

namespace {

QString layoutKey(const QString& user, const DataGrid& grid)
{
    // Keys are per user and per grid: the group for TfmMain and the user, then "/" and the grid's
    // object name.
    return core::grid::ColumnLayoutStore::groupFor(TfmMain::kSettingsKey, user) + u'/' + grid.objectName();
}

}  // namespace

void TfmMain::restoreGridLayouts()
{
    const QString user = m_module.state().CurrentUserName;
    // Both the request grid and the lines grid are covered, and a failure on one does not stop the
    // other.
    for (DataGrid* grid : {gRequest, static_cast<DataGrid*>(lines->gMain)}) {
        try {
            const QStringList stored = m_module.registry().value(layoutKey(user, *grid)).toStringList();
            if (!stored.isEmpty())
                grid->applyLayout(core::grid::ColumnLayout::fromStrings(stored));
        } catch (...) {
            // A layout that cannot be read leaves the columns as they are.
        }
    }
}

void TfmMain::saveGridLayouts()
{
    // Without a first show no layout was restored, so nothing is written back.
    if (!m_shown)
        return;
    const QString user = m_module.state().CurrentUserName;
    for (const DataGrid* grid : {gRequest, static_cast<DataGrid*>(lines->gMain)}) {
        try {
            m_module.registry().setValue(layoutKey(user, *grid), grid->currentLayout().toStrings());
        } catch (...) {
            // A layout that cannot be saved is not worth an error on the way out.
        }
    }
}

}  // namespace ui

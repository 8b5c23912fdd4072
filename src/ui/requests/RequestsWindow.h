#pragma once

#include "core/grid/GridQuery.h"
#include "requests/ReferenceUpdate.h"
#include "requests/RequestContext.h"
#include "requests/RequestRow.h"
#include "requests/VisaColumns.h"

#include "ui/widgets/CommandTable.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;

namespace core {
class DataModule;
}

namespace requests {
struct ActionInputs;
class RequestCommands;
class RequestDialogs;
}

namespace ui {

class DataGrid;
class HintRouter;
class KeyedComboBox;
class LinesView;

// The requests window: the list of the institution's demand requests above, the medicine lines
// of the selected request below, the source filter and the periods the Department accepts on
// the toolbar, and every command on requests. Commands whose work is not part of this window
// are looked up by action name in a table that the other parts of the program fill
// (setCommand); a command nobody filled says that it is not available yet.
class RequestsWindow : public QMainWindow {
    Q_OBJECT

public:
    // The window's settings key in the program's registry.
    static const QString kSettingsKey;

    explicit RequestsWindow(core::DataModule& module, QWidget* parent = nullptr);
    ~RequestsWindow() override;

    // The first-show work: caption, reference update, read-only notice, visa columns, filters
    // and the request list. False when the start-up was abandoned: the program must end without
    // showing the window.
    bool startUp();
    // The start-up check of the register's documents, run once the window is on screen: it reads
    // the whole register, which at a large institution takes seconds (a progress box shows it).
    void checkRegisterDocuments();

    // Wires the reference update from the Department's service that the window runs.
    void setReferenceUpdate(requests::ReferenceUpdate update) { m_referenceUpdate = std::move(update); }
    // The window's reference update, for every command that runs one (the first show,
    // "&Обновить справочники", new, copy, the summary and the upload): the wired update followed
    // by a refresh of the information panel, since the update may bring other actual periods.
    // Empty while no update is wired.
    requests::ReferenceUpdate referenceUpdate();
    // The dialogs of the request commands (the window's own unless replaced).
    void setRequestDialogs(std::unique_ptr<requests::RequestDialogs> dialogs);
    requests::RequestDialogs& requestDialogs() { return *m_requestDialogs; }
    // Shows the register check's problems (the text-lines dialog unless replaced).
    using TextLinesViewer = std::function<void(const QString& caption, const QString& label, const QStringList& lines)>;
    void setTextLinesViewer(TextLinesViewer viewer) { m_textLines = std::move(viewer); }
    // Puts a command's work in place; errors it raises go to the application's handler.
    void setCommand(const QString& actionName, std::function<void()> handler);
    QAction* action(const QString& actionName) const { return m_actions.value(actionName); }

    // The request list, by the user's role and the source filter; keeps the selected request.
    void applyRequestFilter();
    // Reads the list again with the current filter and selects `requestId` (by default the
    // request selected now).
    void reopenRequests(std::optional<qint64> requestId = std::nullopt);
    void updateActions();
    void updateStatusCounts();
    void updatePeriodInformation();

    // The request selected in the list; nothing while the list is empty.
    std::optional<requests::RequestRow> currentRequest() const;
    bool isRequestListOpen() const;
    int requestCount() const;
    bool referenceUpdatesOff() const;
    requests::RequestContext context();
    core::DataModule& module() { return m_module; }

    // Makes request `id` the current one of the list; false when the list does not show it.
    bool selectRequest(qint64 id);
    // Hands a reason still being edited in the lines over to the database.
    void finishLineEdit();
    // Loads the lines of the current request now instead of after the selection settles.
    void reloadLines();
    // The medicine (REQID) of the current line, 0 when there is none.
    qint64 currentMedicineId() const;
    // Makes the line of medicine `reqId` current, loading the lines first when a load is
    // pending; false when the request has no such line.
    bool showMedicineLine(qint64 reqId);

    // The widgets, for the window tests.
    DataGrid& requestGrid() { return *m_requestGrid; }
    LinesView& linesView() { return *m_lines; }
    KeyedComboBox& sourceFilter() { return *m_sourceFilter; }
    QString periodInformation() const;
    QString requestCountText() const;
    QString lineCountText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void connectCommands();
    void runCommand(const QString& name);
    // Runs window work; an error goes to the application's handler instead of the event loop.
    void runCommandGuarded(const std::function<void()>& work);
    void notAvailable(const QString& name);
    void createVisaColumns();
    void openRequestList(const QVariant& selectId);
    void requestListChanged();
    void linesLoaded(const std::optional<requests::RequestRow>& request);
    void runStartupReferenceUpdate();
    QString baseCaption() const;

    requests::ActionInputs actionInputs() const;
    void updateReferencesCommand();
    void toggleReferenceUpdates();
    void toggleStatusBar();
    void openManual();
    bool runReferenceUpdate(bool atStartup);
    // The create, copy and delete commands with this window's dialogs and update.
    requests::RequestCommands requestCommands();
    void createRequest();
    void copyRequest();
    void deleteRequest();
    void showDepartments();
    void changeDatabase();
    void showChangedDatabase();
    void compareWithRegister();
    void openRegister();
    void printList();
    void showSettings();
    void showUsers();
    void showImport();

    void restoreWindowState();
    void saveWindowState();
    void restoreGridLayouts();
    void saveGridLayouts();

    core::DataModule& m_module;
    DataGrid* m_requestGrid;
    LinesView* m_lines;
    KeyedComboBox* m_sourceFilter;
    QLabel* m_informationLabel;
    QLabel* m_statusRequests;  // first panel
    QLabel* m_statusLines;     // second panel
    QToolBar* m_toolBar;
    QSplitter* m_splitter;
    core::grid::GridQuery m_requestQuery;
    std::shared_ptr<requests::VisaIndex> m_visas;
    QVector<requests::VisaKind> m_visaKinds;
    QHash<QString, QAction*> m_actions;
    CommandTable m_commands;
    QMenu* m_serviceMenu = nullptr;
    QMenu* m_referencesMenu = nullptr;
    HintRouter* m_hints;
    requests::ReferenceUpdate m_referenceUpdate;
    std::unique_ptr<requests::RequestDialogs> m_requestDialogs;
    TextLinesViewer m_textLines;
    bool m_shown = false;
    bool m_created = false;
};

}  // namespace ui

#pragma once

#include "core/grid/GridQuery.h"
#include "register/RegisterFilter.h"
#include "requests/ReferenceUpdate.h"
#include "ui/register/PersonCardOutcome.h"
#include "ui/register/SchemeDialog.h"
#include "ui/widgets/CommandTable.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;

namespace core {
class DataModule;
}

namespace ui {

class DataGrid;
class HintRouter;
class KeyedComboBox;
class PersonDetailsPanel;
class RegisterFilterPanel;
class RegisterUploadCommand;

// "Регистр льготников": the persons of the user's institution for one financing source, filtered
// by the panel above them, and the categories, presences and schemes of the selected person.
// Commands whose work belongs to later parts of the program say that they are not available yet.
class RegisterWindow : public QMainWindow {
    Q_OBJECT

public:
    // The window's section in the program's registry (placement and the three remembered sizes).
    static const QString kSettingsKey;

    explicit RegisterWindow(core::DataModule& module, QWidget* parent = nullptr);
    ~RegisterWindow() override;

    // The entry routine: the window over `parent`, modal, until it is closed.
    static void execute(core::DataModule& module, requests::ReferenceUpdate update, QWidget* parent);

    // The first-show work: title, filter lists, the persons list. False when the persons list
    // cannot be opened (the error is shown): the window must not be shown.
    bool startUp();
    // Shows the window and waits until it is closed.
    void runModal();

    void setReferenceUpdate(requests::ReferenceUpdate update) { m_referenceUpdate = std::move(update); }
    // How the person card is opened (the dialog unless replaced).
    void setPersonCardOpener(PersonCardOpener opener) { m_openCard = std::move(opener); }
    using TextLinesViewer = std::function<void(const QString& caption, const QString& label, const QStringList& lines)>;
    void setTextLinesViewer(TextLinesViewer viewer) { m_textLines = std::move(viewer); }
    void setCommand(const QString& actionName, std::function<void()> handler);
    QAction* action(const QString& actionName) const { return m_actions.value(actionName); }

    // The filter from the panel and the switches; the persons list reopened on the same person.
    void applyFilter();
    void reopenPersons(std::optional<qint64> idp = std::nullopt);
    void updateActions();
    beneficiaries::RegisterFilter currentFilter() const;

    std::optional<qint64> currentPerson() const;
    int personCount() const;
    bool selectPerson(qint64 idp);
    QString sourceKey() const;

    // The widgets, for the window tests.
    DataGrid& personsGrid() { return *m_persons; }
    PersonDetailsPanel& details() { return *m_details; }
    RegisterFilterPanel& filterPanel() { return *m_filter; }
    KeyedComboBox& sourceList() { return *m_source; }
    QAction* withoutExcludedButton() const { return m_withoutExcluded; }
    QString personCountText() const;
    QString schemeCountText() const;
    QSplitter& mainSplitter() { return *m_splitter; }
    RegisterUploadCommand& uploadCommand() { return *m_upload; }

signals:
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void connectCommands();
    void connectDoubleClicks();
    void runCommand(const QString& name);
    void runGuarded(const std::function<void()>& work);
    void notAvailable(const QString& name);
    QString baseCaption() const;

    void sourceChanged();
    void personMoved();
    void detailsLoaded();
    void updateStatusCounts();
    void openPersons(const QVariant& selectId);
    db::Dataset readPersons();

    void newPerson();
    void editPerson();
    void refusePersonDeletion();
    void refusePresenceDeletion();
    void openCategory(bool isNew);
    void openPresence(bool isNew);
    void openScheme(SchemeDialog::Opening opening);
    void requireStoredDocuments(qint64 idp) const;
    void requirePersonRecord(qint64 idp) const;
    void showRefusal(const QString& text, bool isError);
    void updateReferences();
    void toggleReferenceUpdates();
    void checkRegister();
    void showHistory();
    void showSchemeFiles();
    void openManual();
    void changeDatabase();
    void askControl();
    void loadMonitoring();
    void importOldRegister();
    void printList();
    void chooseSchemeColumns();
    std::optional<QString> choosePensionFundPerson();

    void restoreWindowState();
    void saveWindowState();

    core::DataModule& m_module;
    core::grid::GridQuery m_personsQuery;
    DataGrid* m_persons;
    PersonDetailsPanel* m_details;
    RegisterFilterPanel* m_filter;
    KeyedComboBox* m_source = nullptr;
    QAction* m_withoutExcluded = nullptr;
    QSplitter* m_splitter;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_statusPersons;
    QLabel* m_statusSchemes;
    QMenu* m_serviceMenu = nullptr;
    QMenu* m_referencesMenu = nullptr;
    QHash<QString, QAction*> m_actions;
    CommandTable m_commands;
    HintRouter* m_hints;
    RegisterUploadCommand* m_upload;
    requests::ReferenceUpdate m_referenceUpdate;
    PersonCardOpener m_openCard;
    TextLinesViewer m_textLines;
    bool m_created = false;
    bool m_shown = false;
};

}  // namespace ui

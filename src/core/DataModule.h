#pragma once

#include "core/AppErrorHandler.h"
#include "core/AppPaths.h"
#include "core/FieldCaptions.h"
#include "core/Journal.h"
#include "core/MainWindowChoice.h"
#include "core/ReferenceListeners.h"
#include "core/ReferenceQueries.h"
#include "core/RunState.h"
#include "core/SettingsList.h"
#include "core/StartArgument.h"
#include "db/Database.h"
#include "db/Statement.h"

#include <QDateTime>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace core {

class Prompts;
class ReferenceFilesLoad;
class StartupDialogs;
class UserRegistry;

// The application's data module: created first and alive until the process ends. Owns the one
// connection with its transaction, the run-time state, the settings list, the column captions,
// the shared reference queries and the application-wide error handler, and runs the start-up
// in its fixed order. Everything it needs from outside (the user's answers, the windows of the
// start-up, where the files are) comes in through the constructor, so the start-up runs
// headless against a real database in tests. GUI thread only.
class DataModule {
public:
    // The settings file's keys of the connection, in section "MAIN".
    static const QString kDataBasePathKey;
    static const QString kPasswordKey;
    static const QString kUserKey;
    // The administrator password when the settings file does not name one: the server's
    // factory default.
    static const QString kFactoryPassword;

    DataModule(Prompts& prompts, StartupDialogs& dialogs, AppPaths paths, UserRegistry& registry,
               ReferenceFilesLoad& referenceFiles);
    ~DataModule();
    DataModule(const DataModule&) = delete;
    DataModule& operator=(const DataModule&) = delete;

    // The start-up: command line, settings file, database path, splash, connection, login,
    // read-only check, upgrade check, references and settings. Errors go to the caller (the
    // application hands them to handle); what was done stays done.
    void open(const QStringList& arguments);
    // The start-up ended the program's work (an argument that only stores a setting, a
    // cancelled dialog): no main window.
    bool terminationRequested() const { return m_terminationRequested; }
    StartArgument startArgument() const { return m_startArgument; }
    MainWindowKind chooseMainWindow() const;

    db::Database& database() { return m_database; }
    RunState& state() { return m_state; }
    const RunState& state() const { return m_state; }
    core::SettingsList& settings() { return m_settings; }
    ReferenceQueries& queries() { return m_queries; }
    const FieldCaptions& fieldCaptions() const { return m_fieldCaptions; }
    const QStringList& sourceCodes() const { return m_ltypeCodes; }
    QStringList& visaTexts() { return m_visaTexts; }
    Prompts& prompts() { return m_prompts; }
    UserRegistry& registry() { return m_registry; }
    const AppPaths& paths() const { return m_paths; }
    AppErrorHandler& errorHandler() { return m_errorHandler; }

    // The sibling program's database path: the default the path dialog offers.
    QString siblingDatabasePath() const;
    // The path dialog; on OK the path is stored in the settings file. True on OK.
    bool chooseDatabasePath(const QString& defaultPath);

    // "Выбрать БД": the path dialog, a login against the chosen database's users, then the
    // program works on it (schema version, upgrade check, references and settings read again).
    // The old connection stays until the new one has been opened and logged into: a path that
    // cannot be opened, or a cancelled login, leaves the program on the old database with the
    // settings file's path as it was.
    enum class DatabaseChange { Cancelled, Changed, Failed };
    DatabaseChange changeDatabase();
    // Reopens the shared references and the caption tables and reloads the settings list, then
    // tells the reference listeners.
    void reopenReferences();
    // Whoever builds something from the references listens here for their reopening.
    ReferenceListeners& referenceListeners() { return m_referenceListeners; }
    // Reopens fieldCaptionsQuery and rebuilds the captions from it.
    void reopenDbFields();
    // The schema upgrade check for administrators: the upgrade file, the version prompt and the
    // automatic reference files (UpgradeCheck).
    void checkUpgrade();

    // Called by the connection before it closes: while the requests window is shown, a closing
    // connection means the server is gone, and the program says so and ends at once.
    void beforeDisconnect();
    void setRequestsWindowVisible(std::function<bool()> probe) { m_requestsWindowVisible = std::move(probe); }
    void setTerminating(bool terminating) { m_terminating = terminating; }
    void setExitProcess(std::function<void()> exitProcess) { m_exitProcess = std::move(exitProcess); }

    // The shared services on this module's connection; the journal is written for the current user.
    qint64 execSql(const QString& sql, db::Statement::Bindings bindings = {}, bool commit = false);
    qint64 nextAutoIncId();
    QDateTime serverNow();
    void writeJournal(const JournalEntry& entry);

private:
    void askAdminPassword();
    void copyRegistryConnectionValues();
    void startFromSystemSettings();
    void connect(const QString& path);
    db::Database::Params connectionParams(const QString& path) const;
    void switchTo(const db::Database::Params& params, const RunState& state);
    bool isOutdatedDatabase();
    void exitProcess();
    void renewIdleTransaction();
    void announceUser();

    Prompts& m_prompts;
    StartupDialogs& m_dialogs;
    AppPaths m_paths;
    UserRegistry& m_registry;
    ReferenceFilesLoad& m_referenceFiles;

    db::Database m_database;
    RunState m_state;
    core::SettingsList m_settings;
    FieldCaptions m_fieldCaptions;
    ReferenceQueries m_queries;
    QStringList m_ltypeCodes;
    QStringList m_visaTexts;
    AppErrorHandler m_errorHandler;
    ReferenceListeners m_referenceListeners;

    StartArgument m_startArgument = StartArgument::None;
    bool m_terminationRequested = false;
    bool m_terminating = false;
    std::function<bool()> m_requestsWindowVisible;
    std::function<void()> m_exitProcess;
    // Ends the day-long transaction of an idle workstation now and then (see db::Transaction).
    QTimer m_transactionRenewal;
};

}  // namespace core

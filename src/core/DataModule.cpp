/*
 * Owns the connection and the session state, and drives start-up in open(). A start argument can
 * end the run right after asking for a password or a database path. Otherwise the settings file is
 * seeded, a missing path is chosen, the splash is shown, the user connects and logs in, and
 * references and settings are loaded before the idle-transaction timer starts. changeDatabase()
 * logs in on a separate candidate connection first, and switchTo() then swaps connections,
 * returning to the previous one on failure.
 */
#include "core/DataModule.h"

#include "core/AppError.h"
#include "core/BusyCursor.h"
#include "core/DbServices.h"
#include "core/FinanceSources.h"
#include "core/IniFile.h"
#include "core/LockConflict.h"
#include "core/LoginService.h"
#include "core/Prompts.h"
#include "core/SettingKeys.h"
#include "core/SettingsReload.h"
#include "core/StartupDialogs.h"
#include "core/UpgradeCheck.h"
#include "core/UserRegistry.h"
#include "db/DbError.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace core {

const QString DataModule::kDataBasePathKey = QStringLiteral("DataBasePath");
const QString DataModule::kPasswordKey = QStringLiteral("Password");
const QString DataModule::kUserKey = QStringLiteral("User");
const QString DataModule::kFactoryPassword = QStringLiteral("masterkey");

// The error handler calls back into exitProcess(), which by default ends the process with
// EXIT_FAILURE through std::_Exit, skipping destructors and exit handlers.
DataModule::DataModule(Prompts& prompts, StartupDialogs& dialogs, AppPaths paths, UserRegistry& registry,
                       ReferenceFilesLoad& referenceFiles)
    : m_prompts(prompts),
      m_dialogs(dialogs),
      m_paths(std::move(paths)),
      m_registry(registry),
      m_referenceFiles(referenceFiles),
      m_errorHandler(m_database, m_prompts, m_paths.errorLogFile(), [this] { exitProcess(); }),
      m_exitProcess([] { std::_Exit(EXIT_FAILURE); })
{
    m_database.setBeforeDisconnect([this] { beforeDisconnect(); });
    // Once open() completes, the timer fires every minute so that an idle transaction can be
    // renewed.
    m_transactionRenewal.setInterval(std::chrono::minutes(1));
    QObject::connect(&m_transactionRenewal, &QTimer::timeout, [this] { renewIdleTransaction(); });
}

DataModule::~DataModule()
{
    // Marks the module terminating and clears the hook before disconnecting, so this final close
    // cannot raise the lost-connection message and exit.
    m_terminating = true;
    m_database.setBeforeDisconnect({});
    try {
        m_database.disconnect();
    } catch (const db::DbError&) {
        // The server may be gone already; there is nothing left to close.
    }
}

void DataModule::open(const QStringList& arguments)
{
    // startingUp stays true on every early return, and main reads that as a start-up that must not
    // show a main window.
    m_state.startingUp = true;
    m_ltypeCodes.clear();
    for (const FinanceSource& source : FinanceSources())
        m_ltypeCodes << source.code;

    m_startArgument = parseStartArgument(arguments);
    // The password and path arguments only edit the settings file and then request termination,
    // without ever connecting.
    if (m_startArgument == StartArgument::Password) {
        askAdminPassword();
        m_terminationRequested = true;
        return;
    }
    const QString siblingPath = siblingDatabasePath();
    if (m_startArgument == StartArgument::DbPath) {
        chooseDatabasePath(readIniValue(m_paths.settingsFile, kDataBasePathKey, siblingPath));
        m_terminationRequested = true;
        return;
    }
    // The system default is copied only for a missing per-user file; if the file is still missing
    // afterwards, the registry values create it.
    if (!QFileInfo::exists(m_paths.settingsFile) && !m_paths.systemSettingsFile.isEmpty())
        startFromSystemSettings();
    if (!QFileInfo::exists(m_paths.settingsFile))
        copyRegistryConnectionValues();
    QString path = readIniValue(m_paths.settingsFile, kDataBasePathKey);
    // An empty path after seeding opens the path dialog, and cancelling it ends the run.
    if (path.isEmpty()) {
        if (!chooseDatabasePath(siblingPath)) {
            m_terminationRequested = true;
            return;
        }
        path = readIniValue(m_paths.settingsFile, kDataBasePathKey);
    }

    m_dialogs.showSplash();
    connect(path);

    m_fieldCaptions.clear();
    m_settings.clear();
    LoginService login(m_database, m_state, m_prompts);
    const QString user = m_dialogs.login(login);
    // An empty name from the login dialog ends the run while still connected.
    if (user.isEmpty()) {
        m_terminationRequested = true;
        return;
    }
    m_state.userName = user;
    announceUser();

    m_state.readOnlyDatabase = isOutdatedDatabase();
    checkUpgrade();
    reopenReferences();
    m_state.startingUp = false;
    // The renewal timer starts only after a complete start-up.
    m_transactionRenewal.start();
}

// Another workstation that meets this one's rows is told whose they are.
void DataModule::announceUser()
{
    // A failure here only logs a warning, and start-up goes on.
    try {
        announceUserOnConnection(m_database, m_state.userName);
    } catch (const db::DbError& error) {
        qWarning().noquote() << "Имя пользователя не передано серверу БД:" << error.message();
    }
}

void DataModule::renewIdleTransaction()
{
    if (!m_database.isConnected())
        return;
    try {
        m_database.transaction().renewIfIdle();
    } catch (const db::DbError&) {
        // A lost connection is reported by the next step that needs it.
    }
}

MainWindowKind DataModule::chooseMainWindow() const
{
    return core::chooseMainWindow(m_startArgument, m_state);
}

void DataModule::askAdminPassword()
{
    const QString stored = readIniValue(m_paths.settingsFile, kPasswordKey, kFactoryPassword);
    // Masked although the old program showed it: the password is a secret even on this screen.
    const std::optional<QString> entered = m_prompts.enterText(
        QStringLiteral("Введите пароль sysdba"), QStringLiteral("Пароль системного администратора InterBase:"), stored, true);
    // A cancelled or blank entry leaves the stored password unchanged; otherwise the trimmed text
    // is stored.
    if (entered && !entered->trimmed().isEmpty())
        writeIniValue(m_paths.settingsFile, kPasswordKey, entered->trimmed());
}

QString DataModule::siblingDatabasePath() const
{
    // A missing sibling file, or one whose path is empty, both give siblingDefaultDatabase.
    QString path;
    if (QFileInfo::exists(m_paths.siblingSettingsFile))
        path = readIniValue(m_paths.siblingSettingsFile, kDataBasePathKey, m_paths.siblingDefaultDatabase);
    return path.isEmpty() ? m_paths.siblingDefaultDatabase : path;
}

// The chosen path is written at once, before any connection is tried, so callers that may fail
// must write the old value back themselves.
bool DataModule::chooseDatabasePath(const QString& defaultPath)
{
    const std::optional<QString> path = m_dialogs.chooseDatabasePath(defaultPath);
    if (!path)
        return false;
    writeIniValue(m_paths.settingsFile, kDataBasePathKey, *path);
    return true;
}

// The system's default settings (a database path and user chosen by the administrator for every
// user of the machine) become the user's own file, which the program then writes to.
void DataModule::startFromSystemSettings()
{
    IniFile own(m_paths.settingsFile);
    own.replaceWith(IniFile(m_paths.systemSettingsFile));
    own.save();
}

// Older versions kept the connection in the user's registry: the first start carries those
// values over, and creates the settings file with both keys even when they are empty.
void DataModule::copyRegistryConnectionValues()
{
    IniFile file(m_paths.settingsFile);
    file.setValue(QStringLiteral("MAIN"), kDataBasePathKey, m_registry.value(kDataBasePathKey).toString());
    file.setValue(QStringLiteral("MAIN"), kPasswordKey, m_registry.value(kPasswordKey).toString());
    file.save();
}

db::Database::Params DataModule::connectionParams(const QString& path) const
{
    db::Database::Params params;
    params.path = path;
    // A server's own user for the workstations (see parvenox-admin create-user), else SYSDBA.
    params.user = readIniValue(m_paths.settingsFile, kUserKey, QStringLiteral("sysdba"));
    // Without a Password key, the built-in default password is used.
    params.password = readIniValue(m_paths.settingsFile, kPasswordKey, kFactoryPassword);
    return params;
}

void DataModule::connect(const QString& path)
{
    m_database.connect(connectionParams(path));
    m_database.transaction().start();
}

DataModule::DatabaseChange DataModule::changeDatabase()
{
    const QString oldPath = readIniValue(m_paths.settingsFile, kDataBasePathKey);
    const QString defaultPath = oldPath.isEmpty() ? QDir(m_paths.executableDir).filePath(QStringLiteral("Parvenox.FDB")) : oldPath;
    if (!chooseDatabasePath(defaultPath))
        return DatabaseChange::Cancelled;
    const db::Database::Params params = connectionParams(readIniValue(m_paths.settingsFile, kDataBasePathKey));
    // Every unsuccessful outcome after the dialog writes the previous path back, so the settings
    // file keeps naming the database in use.
    const auto keepOldPath = [this, &oldPath] { writeIniValue(m_paths.settingsFile, kDataBasePathKey, oldPath); };

    // A fresh RunState collects the candidate's login, and m_state stays untouched until switchTo
    // succeeds.
    RunState state;
    try {
        // The chosen database's own users log in; nothing of the running one changes meanwhile.
        db::Database candidate;
        candidate.connect(params);
        candidate.transaction().start();
        LoginService login(candidate, state, m_prompts);
        state.userName = m_dialogs.login(login);
        candidate.disconnect();
    } catch (const std::exception& error) {
        keepOldPath();
        m_errorHandler.handle(error);
        return DatabaseChange::Failed;
    }
    // An empty user name from the candidate's login counts as cancelled, not failed, and shows
    // nothing.
    if (state.userName.isEmpty()) {
        keepOldPath();
        return DatabaseChange::Cancelled;
    }
    try {
        switchTo(params, state);
    } catch (const std::exception& error) {
        keepOldPath();
        m_errorHandler.handle(error);
        return DatabaseChange::Failed;
    }
    return DatabaseChange::Changed;
}

// Closes the running connection and opens the chosen one; when that fails after all, the
// program goes back to the database it came from.
void DataModule::switchTo(const db::Database::Params& params, const RunState& state)
{
    // The running transaction is committed before closing, so pending work is kept rather than
    // rolled back.
    const db::Database::Params previous = m_database.params();
    m_database.transaction().commit();
    m_database.setBeforeDisconnect({});  // this close is no lost connection
    m_database.disconnect();
    m_database.setBeforeDisconnect([this] { beforeDisconnect(); });
    try {
        m_database.connect(params);
        m_database.transaction().start();
    } catch (const std::exception&) {
        m_database.connect(previous);
        m_database.transaction().start();
        throw;
    }
    // The certificate serial set for this run survives the state swap, and reopenReferences goes
    // on preferring it over the stored one.
    const QString runCertificate = m_state.runCertificateSerial;
    m_state = state;
    m_state.runCertificateSerial = runCertificate;
    announceUser();
    m_state.readOnlyDatabase = isOutdatedDatabase();
    checkUpgrade();
    reopenReferences();
}

bool DataModule::isOutdatedDatabase()
{
    const QVariant version = db::Statement(m_database, QStringLiteral("Select DB_VERSION from DB_INFO")).scalar();
    bool isNumber = false;
    const int number = version.toString().trimmed().toInt(&isNumber);
    // A DB_VERSION of " 430 " gives true and so a read-only database, while "431", empty or
    // non-numeric text gives false.
    return isNumber && number <= 430;
}

void DataModule::checkUpgrade()
{
    // Only administrators get the upgrade check; other users work with the database as it stands.
    if (!m_state.isAdministrator())
        return;
    UpgradeCheck(*this, m_referenceFiles).run();
}

void DataModule::reopenReferences()
{
    // The busy cursor stays up through every reload, including the error thrown below.
    BusyCursor busy(m_prompts);
    for (SharedQuery* query : {&m_queries.requestGroups, &m_queries.institutions, &m_queries.requestInstitutions, &m_queries.tableCaptionsQuery})
        reopenQuery(m_database, *query);
    reopenDbFields();
    try {
        // A failure of this one query is reported as a version requirement on the sibling program
        // instead of through the server error dialog.
        reopenQuery(m_database, m_queries.requestReasons);
    } catch (const db::DbError&) {
        throw AppError(QStringLiteral("Версия программы \"Quendal\" должна быть не ниже 13.1.1.290."));
    }
    reloadSettings(m_database, m_settings);
    const QString storedSerial = m_settings.value(core::setting::kCertificateSerial);
    m_state.certificateSerial = m_state.runCertificateSerial.isEmpty() ? storedSerial : m_state.runCertificateSerial;
    m_referenceListeners.notify();
}

void DataModule::reopenDbFields()
{
    reopenQuery(m_database, m_queries.fieldCaptionsQuery);
    // The caption map is built from the freshly reopened rows, so it has to come after the reopen.
    m_fieldCaptions.rebuild(m_queries.fieldCaptionsQuery.data());
}

void DataModule::beforeDisconnect()
{
    // Only a disconnect while the requests window is visible ends the program. With no visibility
    // callback, a hidden window or termination under way, the disconnect passes quietly.
    if (m_terminating || !m_requestsWindowVisible || !m_requestsWindowVisible())
        return;
    m_prompts.error(QStringLiteral("Отсутствует соединение с сервером! Все несохраненные данные будут потеряны."));
    exitProcess();
}

void DataModule::exitProcess()
{
    m_exitProcess();
}

// These helpers forward to the free functions with this module's connection, and writeJournal also
// adds the logged-in user name.
qint64 DataModule::execSql(const QString& sql, db::Statement::Bindings bindings, bool commit)
{
    return core::execSql(m_database, sql, bindings, commit);
}

qint64 DataModule::nextAutoIncId()
{
    return core::nextAutoIncId(m_database);
}

QDateTime DataModule::serverNow()
{
    return core::serverNow(m_database);
}

void DataModule::writeJournal(const JournalEntry& entry)
{
    core::writeJournal(m_database, m_state.userName, entry);
}

}  // namespace core

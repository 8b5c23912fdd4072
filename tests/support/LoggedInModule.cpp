/*
 * Starts the data module the way the program starts it, but with no person at the keyboard. A
 * temporary folder holds a settings file naming the given database, plus a registry file. Dialogs
 * answers the start-up steps at once: it keeps the configured path, skips the splash and logs in
 * as the given user. After open, the constructor checks the logged-in name and throws if the login
 * did not take.
 */
#include "support/LoggedInModule.h"

#include "core/AppPaths.h"
#include "core/IniFile.h"
#include "core/LoginService.h"
#include "core/StartupDialogs.h"

#include <stdexcept>

namespace testsupport {

// The start-up windows answered at once: the database is already in the settings file, the
// login tries the given user.
class LoggedInModule::Dialogs : public core::StartupDialogs {
public:
    Dialogs(QString user, QString password) : m_user(std::move(user)), m_password(std::move(password)) {}

    // nullopt keeps the database path already written to the settings file.
    std::optional<QString> chooseDatabasePath(const QString&) override { return std::nullopt; }
    void showSplash() override {}
    void closeSplash() override {}
    QString login(core::LoginService& login) override
    {
        // An empty name reports a failed login.
        return login.tryLogin(m_user, m_password) ? m_user : QString();
    }

private:
    QString m_user;
    QString m_password;
};

LoggedInModule::LoggedInModule(const QString& databasePath, const QString& user, const QString& password)
    : m_dialogs(std::make_unique<Dialogs>(user, password))
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder for the data module");
    core::AppPaths paths;
    paths.executableDir = m_dir.path();
    paths.settingsFile = m_dir.filePath(QStringLiteral("Parvenox.ini"));
    // Sibling settings and database point into the temporary folder, so nothing outside it is
    // read.
    paths.siblingSettingsFile = m_dir.filePath(QStringLiteral("sibling/QUENDAL.INI"));
    paths.siblingDefaultDatabase = m_dir.filePath(QStringLiteral("sibling/QUENDAL.GDB"));
    core::writeIniValue(paths.settingsFile, core::DataModule::kDataBasePathKey, databasePath);
    m_registry = std::make_unique<core::UserRegistry>(m_dir.filePath(QStringLiteral("registry.ini")));
    m_module = std::make_unique<core::DataModule>(m_prompts, *m_dialogs, paths, *m_registry, m_referenceFiles);
    // Ending the process would end the whole test run. Throwing turns it into an exception from
    // the constructor instead.
    m_module->setExitProcess([] { throw std::logic_error("the program would have ended"); });
    m_module->open({QStringLiteral("parvenox")});
    if (m_module->state().userName != user)
        throw std::runtime_error("the test user could not log in");
}

LoggedInModule::~LoggedInModule()
{
    // The module is released before the dialogs, registry, reference loader and folder that were
    // passed to its constructor.
    m_module.reset();
}

}  // namespace testsupport

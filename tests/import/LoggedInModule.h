#pragma once

#include "core/DataModule.h"
#include "support/ScriptedPrompts.h"
#include "core/StartupDialogs.h"
#include "core/UserRegistry.h"
#include "files/import/SilentReferenceFilesLoad.h"
#include "support/TestDatabase.h"

#include <QDir>

// A data module connected to a test database with a user logged in, its files in `folder`
// (settings file, upgrade file, folder "import", load log), for tests of what runs after the
// login: the upgrade check, the load and export windows.
namespace importtest {

// The start-up windows are not part of these tests; the splash only counts how often it closed.
class QuietStartupDialogs : public core::StartupDialogs {
public:
    std::optional<QString> chooseDatabasePath(const QString&) override { return std::nullopt; }
    void showSplash() override {}
    void closeSplash() override { ++splashClosed; }
    QString login(core::LoginService&) override { return {}; }

    int splashClosed = 0;
};

inline core::AppPaths pathsIn(const QString& folder)
{
    core::AppPaths paths;
    paths.executableDir = folder;
    paths.settingsFile = QDir(folder).filePath(QStringLiteral("Parvenox.ini"));
    paths.siblingSettingsFile = QDir(folder).filePath(QStringLiteral("QUENDAL.INI"));
    paths.siblingDefaultDatabase = QDir(folder).filePath(QStringLiteral("QUENDAL.GDB"));
    return paths;
}

class LoggedInModule {
public:
    LoggedInModule(testsupport::TestDatabase& database, const QString& folder, const QString& role)
        : registry(QDir(folder).filePath(QStringLiteral("registry.ini"))),
          module(prompts, dialogs, pathsIn(folder), registry, referenceFiles)
    {
        module.database().connect(database.database().params());
        module.database().transaction().start();
        module.state().userName = QStringLiteral("admin");
        module.state().role = role;
        module.setExitProcess([] {});
    }

    testsupport::ScriptedPrompts prompts;
    QuietStartupDialogs dialogs;
    core::UserRegistry registry;
    files::SilentReferenceFilesLoad referenceFiles;
    core::DataModule module;
};

}  // namespace importtest

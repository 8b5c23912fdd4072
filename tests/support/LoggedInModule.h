#pragma once

#include "core/DataModule.h"
#include "files/import/SilentReferenceFilesLoad.h"
#include "support/ScriptedPrompts.h"
#include "core/UserRegistry.h"

#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// The application's data module started headless against a test database and logged in as one
// of its users, the way the program starts: settings file, connection, login, settings. The
// user's answers come from `prompts()`; window placements go to a registry file of the test.
class LoggedInModule {
public:
    LoggedInModule(const QString& databasePath, const QString& user, const QString& password);
    ~LoggedInModule();

    core::DataModule& module() { return *m_module; }
    testsupport::ScriptedPrompts& prompts() { return m_prompts; }
    core::UserRegistry& registry() { return *m_registry; }
    QString folder() const { return m_dir.path(); }

private:
    class Dialogs;

    QTemporaryDir m_dir;
    testsupport::ScriptedPrompts m_prompts;
    std::unique_ptr<Dialogs> m_dialogs;
    std::unique_ptr<core::UserRegistry> m_registry;
    files::SilentReferenceFilesLoad m_referenceFiles;
    std::unique_ptr<core::DataModule> m_module;
};

}  // namespace testsupport

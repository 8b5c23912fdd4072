#pragma once

#include "HeadlessStartupDialogs.h"
#include "files/import/SilentReferenceFilesLoad.h"
#include "support/ScriptedPrompts.h"
#include "core/AppPaths.h"

#include <QTemporaryDir>

#include <memory>

namespace core {
class DataModule;
class UserRegistry;
}
namespace exchange {
class DepartmentExchange;
}

namespace bench {

// The program started headless on a database file, as the administrator, with its settings
// in a folder of its own.
class HeadlessProgram {
public:
    explicit HeadlessProgram(const QString& databasePath);
    ~HeadlessProgram();
    HeadlessProgram(const HeadlessProgram&) = delete;
    HeadlessProgram& operator=(const HeadlessProgram&) = delete;

    // The full reference update of the command "Обновить справочники"; false with failure() set
    // when it did not end well.
    bool updateReferences();
    QString failure() const;
    core::DataModule& module() { return *m_module; }

private:
    QTemporaryDir m_dir;
    core::AppPaths m_paths;
    std::unique_ptr<core::UserRegistry> m_registry;
    testsupport::ScriptedPrompts m_prompts;
    cli::HeadlessStartupDialogs m_dialogs{QStringLiteral("admin"), QStringLiteral("admin")};
    files::SilentReferenceFilesLoad m_referenceFiles;
    std::unique_ptr<core::DataModule> m_module;
    std::unique_ptr<exchange::DepartmentExchange> m_exchange;
};

}  // namespace bench

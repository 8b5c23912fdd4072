#pragma once

#include "HeadlessStartupDialogs.h"
#include "SimPrompts.h"

#include "core/DataModule.h"
#include "core/UserRegistry.h"
#include "files/import/SilentReferenceFilesLoad.h"

#include <QString>

#include <memory>

namespace simulate {

// A workstation's program, started the way the program starts (settings file, connection,
// login, read-only check, settings), without windows. Its user's answers come from `prompts`.
class WorkstationSession {
public:
    WorkstationSession(const QString& settingsFile, const QString& user, const QString& password, SimPrompts& prompts);
    ~WorkstationSession();
    WorkstationSession(const WorkstationSession&) = delete;
    WorkstationSession& operator=(const WorkstationSession&) = delete;

    core::DataModule& module() { return *m_module; }

private:
    core::UserRegistry m_registry;
    cli::HeadlessStartupDialogs m_dialogs;
    files::SilentReferenceFilesLoad m_referenceFiles;
    std::unique_ptr<core::DataModule> m_module;
};

}  // namespace simulate

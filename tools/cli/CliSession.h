#pragma once

#include "HeadlessStartupDialogs.h"
#include "StderrPrompts.h"

#include "core/AppPaths.h"
#include "core/DataModule.h"
#include "files/import/SilentReferenceFilesLoad.h"
#include "core/UserRegistry.h"

#include <QString>

#include <memory>
#include <stdexcept>

namespace cli {

// A command that cannot run, with the Russian text the administrator reads.
class CliError : public std::runtime_error {
public:
    explicit CliError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Where a session comes from: the settings file (empty: the program's own rules, which honour
// PARVENOX_INI), the user, and the password, which never comes from the command line.
struct SessionOptions {
    QString settingsFile;
    QString user;
    QString password;
};

// A logged-in run of the program without windows: the same start-up as the program (settings
// file, connection, login, read-only check, settings), so the run-time state is the one a
// window would see.
class CliSession {
public:
    CliSession(const SessionOptions& options, StderrPrompts& prompts);
    ~CliSession();

    core::DataModule& module() { return *m_module; }
    StderrPrompts& prompts() { return m_prompts; }

    // The environment variable the password is read from.
    static const char* const kPasswordVariable;

private:
    StderrPrompts& m_prompts;
    core::UserRegistry m_registry;
    HeadlessStartupDialogs m_dialogs;
    files::SilentReferenceFilesLoad m_referenceFiles;
    std::unique_ptr<core::DataModule> m_module;
};

}  // namespace cli

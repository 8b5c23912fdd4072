/*
 * Starts the data module the way the program does at launch, from a given settings file and with
 * headless dialogs that answer the login. Each way the start can fail is turned into an exception,
 * so no workstation is left holding a half-started session.
 */
#include "WorkstationSession.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <stdexcept>

namespace simulate {

WorkstationSession::WorkstationSession(const QString& settingsFile, const QString& user, const QString& password,
                                       SimPrompts& prompts)
    : m_dialogs(user, password)
{
    core::AppPaths paths = core::AppPaths::forExecutable(QCoreApplication::applicationDirPath());
    paths.settingsFile = QFileInfo(settingsFile).absoluteFilePath();
    // Checked first, so a missing file is reported by its path before any connection is tried.
    if (!QFileInfo::exists(paths.settingsFile))
        throw std::runtime_error(("no settings file " + paths.settingsFile).toStdString());
    m_module = std::make_unique<core::DataModule>(prompts, m_dialogs, paths, m_registry, m_referenceFiles);
    // A workstation process has no windows to end abruptly: a lost connection is reported as a
    // failed operation.
    m_module->setExitProcess([] {});
    m_module->open(QStringList{QStringLiteral("parvenox")});
    if (m_dialogs.pathWasAsked())
        throw std::runtime_error(("the settings file names no database: " + paths.settingsFile).toStdString());
    if (m_dialogs.loginFailed() || m_module->terminationRequested())
        throw std::runtime_error(("login failed for " + user).toStdString());
}

WorkstationSession::~WorkstationSession()
{
    if (m_module)
        m_module->setTerminating(true);
}

}  // namespace simulate

/*
 * Starts the program without a user interface on a given database, keeping its settings and
 * registry files in a temporary folder of its own. The database path is written into the settings
 * file before the module is opened, and the exchange is then built on the opened module.
 */
#include "support/HeadlessProgram.h"

#include "core/DataModule.h"
#include "core/IniFile.h"
#include "core/UserRegistry.h"
#include "exchange/DepartmentExchange.h"

namespace bench {

HeadlessProgram::HeadlessProgram(const QString& databasePath)
{
    m_paths.executableDir = m_dir.path();
    m_paths.settingsFile = m_dir.filePath(QStringLiteral("Parvenox.ini"));
    m_paths.siblingSettingsFile = m_dir.filePath(QStringLiteral("QUENDAL.INI"));
    core::writeIniValue(m_paths.settingsFile, core::DataModule::kDataBasePathKey, databasePath);
    m_registry = std::make_unique<core::UserRegistry>(m_dir.filePath(QStringLiteral("registry.ini")));
    m_module = std::make_unique<core::DataModule>(m_prompts, m_dialogs, m_paths, *m_registry, m_referenceFiles);
    m_module->open({QStringLiteral("parvenox")});
    m_exchange = std::make_unique<exchange::DepartmentExchange>(*m_module, m_prompts);
}

HeadlessProgram::~HeadlessProgram()
{
    // The exchange is built on the module, so it is dropped before the module is marked as
    // terminating.
    m_exchange.reset();
    m_module->setTerminating(true);
}

bool HeadlessProgram::updateReferences()
{
    // A true return with a recorded failure text still counts as failure.
    return m_exchange->updateReferences(false) && m_exchange->lastFailure().isEmpty();
}

QString HeadlessProgram::failure() const
{
    return m_exchange->lastFailure();
}

}  // namespace bench

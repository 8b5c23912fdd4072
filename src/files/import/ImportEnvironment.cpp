/*
 * Builds a load's environment from the data module. The checkText lambda captures the module by
 * reference, so the module must outlive the returned environment.
 */
#include "files/import/ImportEnvironment.h"

#include "core/DataModule.h"

#include <QDir>

namespace files {

QString importLogFile(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("Import_log.txt"));
}

ImportEnvironment importEnvironment(core::DataModule& module)
{
    return {module.database(), module.prompts(), module.state().userName, importLogFile(module.paths().dataDir()),
            [&module](const std::exception& error) { return module.errorHandler().checkConstraintText(error); }};
}

}  // namespace files

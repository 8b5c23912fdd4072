/*
 * Runs the start-up load of the import folder without a window: a progress object that throws away
 * each result line, with questions and messages going through the data module's prompts.
 */
#include "files/import/SilentReferenceFilesLoad.h"

#include "core/DataModule.h"
#include "files/import/AutomaticImportFiles.h"
#include "files/import/ImportEnvironment.h"
#include "files/import/ImportProgress.h"
#include "files/import/ReferenceImport.h"

namespace files {
namespace {

class SilentProgress : public ImportProgress {
public:
    // Result lines are dropped here; they still reach the import log file through ReferenceImport.
    void lineAdded(const QString&) override {}
};

}  // namespace

bool SilentReferenceFilesLoad::filesWaiting(const QString& folder) const
{
    return !automaticImportFiles(folder).isEmpty();
}

void SilentReferenceFilesLoad::load(core::DataModule& module)
{
    SilentProgress progress;
    ReferenceImport(importEnvironment(module), progress).loadAutomatic(module.paths().importDir());
}

}  // namespace files

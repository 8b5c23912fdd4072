#include "ui/files/ImportWindowHook.h"

#include "core/StartupDialogs.h"
#include "core/UpgradeCheck.h"
#include "ui/files/TfmImport.h"

namespace ui {

void installImportWindow(core::StartupDialogs& dialogs)
{
    core::UpgradeCheck::setAutomaticImport([&dialogs](core::DataModule& module) {
        TfmImport::runAutomatic(module, [&dialogs] { dialogs.closeSplash(); });
    });
}

}  // namespace ui

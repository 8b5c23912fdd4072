/*
 * Registers a start-up import callback with the upgrade check; it runs the import window
 * automatically and closes the splash of `dialogs`, which is captured by reference and must
 * outlive the callback.
 */
#include "ui/files/ImportWindowHook.h"

#include "core/StartupDialogs.h"
#include "core/UpgradeCheck.h"
#include "ui/files/ImportWindow.h"

namespace ui {

void installImportWindow(core::StartupDialogs& dialogs)
{
    core::UpgradeCheck::setAutomaticImport([&dialogs](core::DataModule& module) {
        ImportWindow::runAutomatic(module, [&dialogs] { dialogs.closeSplash(); });
    });
}

}  // namespace ui

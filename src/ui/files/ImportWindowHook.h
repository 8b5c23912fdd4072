#pragma once

namespace core {
class StartupDialogs;
}

namespace ui {

// Makes the start-up load of reference files (asked by the upgrade check) show itself in the
// import window, clearing the splash window of `dialogs` first. Called once by the application
// before the data module starts.
void installImportWindow(core::StartupDialogs& dialogs);

}  // namespace ui

/*
 * Runs the automatic reference-file import window, giving it a callback that closes the splash
 * window.
 */
#include "ui/files/WindowReferenceFilesLoad.h"

#include "core/StartupDialogs.h"
#include "ui/files/ImportWindow.h"

namespace ui {

void WindowReferenceFilesLoad::load(core::DataModule& module)
{
    ImportWindow::runAutomatic(module, [this] { m_dialogs.closeSplash(); });
}

}  // namespace ui

#pragma once

#include "files/import/SilentReferenceFilesLoad.h"

namespace core {
class StartupDialogs;
}

namespace ui {

// The start-up load of reference files shown in the import window, after the splash window of
// `dialogs` has cleared the screen.
class WindowReferenceFilesLoad : public files::SilentReferenceFilesLoad {
public:
    explicit WindowReferenceFilesLoad(core::StartupDialogs& dialogs) : m_dialogs(dialogs) {}

    void load(core::DataModule& module) override;

private:
    core::StartupDialogs& m_dialogs;
};

}  // namespace ui

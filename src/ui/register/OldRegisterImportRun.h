#pragma once

#include <QString>

#include <optional>

class QStatusBar;

namespace core {
class DataModule;
}

namespace ui {

// "Загрузка из \"Tolvarin\"" of the register window: the question, then the import with its
// progress in the status bar and the hourglass. The text of the closing message when the
// import is done (the window reopens its lists first, then shows it); nothing when the user
// declined or the import failed (the failure is shown here).
class OldRegisterImportRun {
public:
    static std::optional<QString> execute(core::DataModule& module, QStatusBar& status);
};

}  // namespace ui

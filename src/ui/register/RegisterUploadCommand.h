#pragma once

#include "exchange/HttpTransport.h"
#include "exchange/RegisterUploadChoice.h"

#include <QObject>

#include <functional>
#include <optional>

namespace core {
class DataModule;
}

namespace ui {

class RegisterUploadProgressDialog;
class RegisterWindow;

// "Выгрузить регистр в Департамент" of the register window: the counts, the dialog of what to
// send, the run with its progress and stop button, the lists reopened on the same person (the
// sent rows change colour) and the report of every part. Owns the transport of its calls;
// lives as long as the window.
class RegisterUploadCommand : public QObject {
public:
    using OptionsChooser =
        std::function<std::optional<exchange::RegisterUploadOptions>(const exchange::RegisterUploadCounts&)>;
    // Called with the progress box once the run has started, for the window tests.
    using RunObserver = std::function<void(RegisterUploadProgressDialog&)>;

    RegisterUploadCommand(RegisterWindow& window, core::DataModule& module);

    // How the choice is made (the dialog unless replaced).
    void setOptionsChooser(OptionsChooser chooser) { m_choose = std::move(chooser); }
    void setRunObserver(RunObserver observer) { m_observe = std::move(observer); }

    void run();

private:
    RegisterWindow& m_window;
    core::DataModule& m_module;
    exchange::HttpTransport m_transport;
    OptionsChooser m_choose;
    RunObserver m_observe;
};

}  // namespace ui

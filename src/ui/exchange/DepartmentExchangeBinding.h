#pragma once

namespace core {
class DataModule;
}

namespace ui {

class RegisterWindow;
class RequestsWindow;

// Connects the requests window to the exchanges with the Department: the reference update (at
// its first show, on "&Обновить справочники" and before a request is created or copied) with
// its progress box, and the commands aLoadReq and aLoadAccepted. The exchange objects live as
// long as the window.
void bindDepartmentExchange(RequestsWindow& window);
// Connects the register window to the reference update ("&Обновить справочники") when the
// register is the program's main window.
void bindDepartmentExchange(RegisterWindow& window, core::DataModule& module);

}  // namespace ui

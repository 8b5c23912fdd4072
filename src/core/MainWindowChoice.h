#pragma once

#include "core/StartArgument.h"

#include <QString>

namespace core {

struct RunState;

enum class MainWindowKind { None, Requests, Register };

// The main window by the user's rights: the register window for "REGISTR" with register
// access, or for a user without access to requests but with register access; the requests
// window for any other user with access to requests; none otherwise.
MainWindowKind chooseMainWindow(StartArgument argument, const RunState& state);

// The window's class name: "RequestsWindow", "RegisterWindow", or empty.
QString mainWindowClassName(MainWindowKind kind);

}  // namespace core

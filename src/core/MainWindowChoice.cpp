/*
 * Picks the main window from the start argument and the logged-in user's RunState, and maps that
 * choice to the window's class name.
 */
#include "core/MainWindowChoice.h"

#include "core/RunState.h"

namespace core {

MainWindowKind chooseMainWindow(StartArgument argument, const RunState& state)
{
    const bool register_ = state.hasRegisterAccess();
    // Role "-" marks a user without access to requests: with register access they get Register,
    // without it they get None, whatever the argument.
    const bool noRequests = state.role == QLatin1String("-");
    if (argument == StartArgument::Registr && register_)
        return MainWindowKind::Register;
    if (noRequests && register_)
        return MainWindowKind::Register;
    if (!noRequests)
        return MainWindowKind::Requests;
    return MainWindowKind::None;
}

QString mainWindowClassName(MainWindowKind kind)
{
    switch (kind) {
    case MainWindowKind::Requests:
        return QStringLiteral("RequestsWindow");
    case MainWindowKind::Register:
        return QStringLiteral("RegisterWindow");
    case MainWindowKind::None:
        break;
    }
    return {};
}

}  // namespace core

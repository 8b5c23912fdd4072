#include "core/MainWindowChoice.h"

#include "core/RunState.h"

namespace core {

MainWindowKind chooseMainWindow(StartArgument argument, const RunState& state)
{
    const bool register_ = state.hasRegisterAccess();
    const bool noRequests = state.CurrentUserRole == QLatin1String("-");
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
        return QStringLiteral("TfmMain");
    case MainWindowKind::Register:
        return QStringLiteral("TfmMainReg");
    case MainWindowKind::None:
        break;
    }
    return {};
}

}  // namespace core

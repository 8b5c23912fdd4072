#pragma once

#include "ui/requests/MainCommands.h"

#include <QVector>

namespace ui {

// Every command of the register window, in the order of its menus; each is a MainCommand
// (action name, caption, hint "short|long", shortcut, picture).
const QVector<MainCommand>& registerCommands();

}  // namespace ui

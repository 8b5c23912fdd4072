#pragma once

#include <initializer_list>

class QHBoxLayout;
class QWidget;

namespace ui {

// The command buttons of a dialog, side by side at its right edge in the order given. The
// caller adds the row to the dialog's layout, which then owns it.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons);

}  // namespace ui

#pragma once

#include <QSize>

class QWidget;

namespace ui {

// Dialogs are laid out for one font size. Each scales its design size by the height one of its
// buttons has now divided by the height it was designed with (larger fonts, larger buttons),
// keeps it within the screen, and makes the result its minimum size.
// Returns the size the dialog got.
QSize scaleDialog(QWidget* dialog, const QWidget* button, int designButtonHeight, QSize designSize);
// The same with the dialog's current size as its design size.
QSize scaleDialog(QWidget* dialog, const QWidget* button, int designButtonHeight);

// The factor itself: the button's height over its design height (1 when either is unknown).
double dialogScale(const QWidget* button, int designButtonHeight);

}  // namespace ui

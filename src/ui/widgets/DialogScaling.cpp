/*
 * Scales a dialog from its design size by the ratio of one button's current height to the height
 * it was designed with. The scaled size is grown to the dialog's minimum size hint, capped at the
 * available area of its screen, and then set as both its minimum and current size. For example, a
 * button 30 high that was designed 24 high gives a factor of 1.25, so a 400x300 design becomes
 * 500x375.
 */
#include "ui/widgets/DialogScaling.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace ui {

double dialogScale(const QWidget* button, int designButtonHeight)
{
    if (!button || designButtonHeight <= 0)
        return 1.0;
    // Before the dialog is shown the layout has not sized the button yet: its size hint is
    // the height it will get.
    const int height = button->isVisible() ? button->height() : button->sizeHint().height();
    // A zero height, such as a hidden button with an empty size hint, leaves the scale at 1.
    return height > 0 ? static_cast<double>(height) / designButtonHeight : 1.0;
}

QSize scaleDialog(QWidget* dialog, const QWidget* button, int designButtonHeight, QSize designSize)
{
    const double factor = dialogScale(button, designButtonHeight);
    QSize size(static_cast<int>(std::lround(designSize.width() * factor)),
               static_cast<int>(std::lround(designSize.height() * factor)));
    size = size.expandedTo(dialog->minimumSizeHint());
    const QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    // The screen cap comes after the growth to the size hint, so on a small screen the result can
    // be smaller than the hint.
    if (screen)
        size = size.boundedTo(screen->availableGeometry().size());
    dialog->setMinimumSize(size);
    dialog->resize(size);
    return size;
}

QSize scaleDialog(QWidget* dialog, const QWidget* button, int designButtonHeight)
{
    return scaleDialog(dialog, button, designButtonHeight, dialog->size());
}

}  // namespace ui

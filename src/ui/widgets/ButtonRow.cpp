/*
 * Builds a horizontal row whose leading stretch pushes the given widgets, in their order, to the
 * right edge.
 */
#include "ui/widgets/ButtonRow.h"

#include <QHBoxLayout>
#include <QWidget>

namespace ui {

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* button : buttons)
        row->addWidget(button);
    return row;
}

}  // namespace ui

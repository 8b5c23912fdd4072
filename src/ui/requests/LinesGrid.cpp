#include "ui/requests/LinesGrid.h"

#include <QApplication>

namespace ui {

bool LinesGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Only a real start of an edit asks the guard; clicks on the ellipsis buttons and other
    // events the delegate handles pass as they are. A click on a selected cell only starts the
    // view's timer, whose edit comes back here and asks then.
    const bool starts = index.isValid() && trigger != SelectedClicked && (trigger & editTriggers())
        && state() != EditingState && (model()->flags(index) & Qt::ItemIsEditable);
    if (starts && m_guard && !m_guard(index.row()))
        return false;
    return DataGrid::edit(index, trigger, event);
}

void LinesGrid::postEdit()
{
    if (state() != EditingState)
        return;
    QWidget* editor = QApplication::focusWidget();
    while (editor && editor->parentWidget() != viewport())
        editor = editor->parentWidget();
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

}  // namespace ui

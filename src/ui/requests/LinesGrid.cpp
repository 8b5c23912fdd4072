#include "ui/requests/LinesGrid.h"

#include <QApplication>
#include <QMetaProperty>

namespace ui {
namespace {

// What an editor holds now: its user property (the chosen text of a drop-down).
QVariant editorValue(const QWidget* editor)
{
    const QMetaProperty property = editor->metaObject()->userProperty();
    return property.isValid() ? property.read(editor) : QVariant();
}

}  // namespace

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

void LinesGrid::commitData(QWidget* editor)
{
    if (editor && editor == m_refusedEditor && editorValue(editor) == m_refusedValue)
        return;  // the refused choice again: the refusal stands and was already shown
    m_commitRefused = false;
    DataGrid::commitData(editor);
    if (m_commitRefused) {
        m_refusedEditor = editor;
        m_refusedValue = editorValue(editor);
    } else {
        m_refusedEditor = nullptr;
    }
}

void LinesGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor && editor == m_refusedEditor && hint != QAbstractItemDelegate::RevertModelCache) {
        editor->setFocus();
        return;
    }
    if (editor == m_refusedEditor)
        m_refusedEditor = nullptr;
    DataGrid::closeEditor(editor, hint);
}

bool LinesGrid::postEdit()
{
    if (state() != EditingState)
        return true;
    QWidget* editor = QApplication::focusWidget();
    while (editor && editor->parentWidget() != viewport())
        editor = editor->parentWidget();
    if (!editor)
        return true;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return editor != m_refusedEditor;
}

}  // namespace ui

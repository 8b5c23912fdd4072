#pragma once

#include "ui/widgets/DataGrid.h"

#include <QPointer>
#include <QVariant>

#include <functional>

namespace ui {

// The grid of a request's medicine lines: before the user starts to change a line, the window's
// edit guard decides whether the change may go on. A change the database refused keeps its
// editor open with the user's choice until the user corrects it or cancels it with Esc.
class LinesGrid : public DataGrid {
    Q_OBJECT

public:
    // Returns false to cancel the edit (the guard has said why, or cancels silently).
    using EditGuard = std::function<bool(int row)>;

    explicit LinesGrid(QWidget* parent = nullptr) : DataGrid(parent) {}
    using DataGrid::edit;

    // True while an editor is open in the grid.
    bool isEditing() const { return state() == EditingState; }

    void setEditGuard(EditGuard guard) { m_guard = std::move(guard); }
    // Saves and closes an editor that is still open. False when the change was refused and the
    // editor stays open.
    bool postEdit();
    // Called by the model's commit while it refuses the change being handed over (the refusal
    // has been shown): the editor is not closed.
    void refuseCommit() { m_commitRefused = true; }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    EditGuard m_guard;
    bool m_commitRefused = false;
    // The editor whose change was refused and the value it held then: leaving the cell again
    // without a new choice does not repeat the refusal.
    QPointer<QWidget> m_refusedEditor;
    QVariant m_refusedValue;
};

}  // namespace ui

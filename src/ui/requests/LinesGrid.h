#pragma once

#include "ui/widgets/DataGrid.h"

#include <functional>

namespace ui {

// The grid of a request's medicine lines: before the user starts to change a line, the window's
// edit guard decides whether the change may go on.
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
    // Saves and closes an editor that is still open.
    void postEdit();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    EditGuard m_guard;
};

}  // namespace ui

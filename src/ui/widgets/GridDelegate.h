#pragma once

#include <QStyledItemDelegate>

namespace core::grid {
struct GridColumn;
}

namespace ui {

// Draws and edits a grid's cells: the small "…" button of ellipsis columns (a click on it is
// reported, the cell's row becomes current first), and a drop-down of keys and texts for keyed
// columns, which stores the chosen key.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit GridDelegate(QObject* parent = nullptr);

    // The rectangle of the ellipsis button inside a cell.
    static QRect buttonRect(const QRect& cell);
    static bool hasEllipsis(const QModelIndex& index);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    void ellipsisClicked(const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    static const core::grid::GridColumn* columnOf(const QModelIndex& index);
};

}  // namespace ui

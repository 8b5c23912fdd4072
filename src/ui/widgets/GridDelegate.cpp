/*
 * Paints and edits grid cells by looking up each index's GridColumn in the DatasetModel. Ellipsis
 * columns get a small push button at the right edge of the cell, and releasing the left mouse
 * button on it emits ellipsisClicked. Columns with a lookup get a combo box filled from the
 * lookup's texts and keys. setEditorData selects the entry that matches the cell's edit value, and
 * setModelData writes the chosen key back. Every other column falls back to the standard delegate.
 */
#include "ui/widgets/GridDelegate.h"

#include "core/grid/DatasetModel.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace ui {

using core::grid::DatasetModel;
using core::grid::GridColumn;

GridDelegate::GridDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

const GridColumn* GridDelegate::columnOf(const QModelIndex& index)
{
    // Indexes from any model other than DatasetModel, or with a column out of range, give null, so
    // every caller falls back to the default behaviour.
    const auto* model = qobject_cast<const DatasetModel*>(index.model());
    if (!model || index.column() < 0 || index.column() >= model->columnCount())
        return nullptr;
    return &model->column(index.column());
}

bool GridDelegate::hasEllipsis(const QModelIndex& index)
{
    const GridColumn* column = columnOf(index);
    return column && column->ellipsis;
}

QRect GridDelegate::buttonRect(const QRect& cell)
{
    // The button is square up to 18 pixels and sits flush right. For example, a cell spanning x
    // 100..199 and 22 high gets a button 18 wide spanning 182..199, with the cell's full height.
    const int width = std::min(cell.height(), 18);
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!hasEllipsis(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QRect button = buttonRect(option.rect);
    QStyleOptionViewItem textOption(option);
    // The text is painted only to the left of the button, so it is elided before the button
    // instead of under it.
    textOption.rect.setRight(button.left() - 1);
    QStyledItemDelegate::paint(painter, textOption, index);

    QStyleOptionButton buttonOption;
    buttonOption.rect = button;
    buttonOption.text = QStringLiteral("…");
    // The button follows the cell's enabled state but is always drawn raised.
    buttonOption.state = QStyle::State_Raised | (option.state & QStyle::State_Enabled);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &buttonOption, painter, widget);
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease && hasEllipsis(index)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left-button release inside the button is consumed. Every other event goes to the
        // base delegate, which handles selection and edit triggers.
        if (mouse->button() == Qt::LeftButton && buttonRect(option.rect).contains(mouse->position().toPoint())) {
            emit ellipsisClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const GridColumn* column = columnOf(index);
    if (!column || !column->lookup)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("gridLookupEditor"));
    for (int i = 0; i < column->lookup->size(); ++i)
        combo->addItem(column->lookup->text(i), column->lookup->key(i));
    // A choice in the list is taken at once, as a drop-down of a grid does.
    connect(combo, &QComboBox::activated, this, [this, combo] {
        // The delegate's signals are non-const, but the lambda captures a const this, so the cast
        // is needed to emit them.
        auto* self = const_cast<GridDelegate*>(this);
        // commitData comes before closeEditor so the key reaches the model before the editor is
        // closed.
        emit self->commitData(combo);
        emit self->closeEditor(combo);
    });
    return combo;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    const GridColumn* column = columnOf(index);
    if (!combo || !column || !column->lookup) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // If the current value matches no key, the resulting index may be -1, which leaves the combo
    // with nothing selected.
    combo->setCurrentIndex(column->lookup->indexOf(index.data(Qt::EditRole)));
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    const GridColumn* column = columnOf(index);
    if (!combo || !column || !column->lookup) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // With no entry selected, the cell keeps its value instead of being cleared.
    if (combo->currentIndex() >= 0)
        model->setData(index, combo->currentData(), Qt::EditRole);
}

}  // namespace ui

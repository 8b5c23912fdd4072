/*
 * Moves texts between an "available" list and a "chosen" list with four buttons, double-clicks and
 * drag and drop, and reorders with Ctrl+Up and Ctrl+Down. Button moves, double-clicks and reorders
 * emit changed; moveItem, moveSelected and moveAll also call updateButtons. Drag and drop only
 * reaches updateButtons through the model signals and emits no changed. updateButtons enables each
 * button from the current counts and selections.
 */
#include "ui/widgets/TwoListChooser.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {
namespace {

QListWidget* makeList(QWidget* parent, const QString& name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    // Extended selection with move-type drag and drop lets items be dragged between the two lists
    // or within one.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    list->setDefaultDropAction(Qt::MoveAction);
    list->setDragEnabled(true);
    list->setAcceptDrops(true);
    list->setDropIndicatorShown(true);
    return list;
}

QPushButton* makeButton(QWidget* parent, const QString& text, const QString& name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    // All four buttons get the same width: the width of ">>" plus 24 px.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral(">>")) + 24);
    return button;
}

}  // namespace

TwoListChooser::TwoListChooser(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TwoListChooser"));
    m_left = makeList(this, QStringLiteral("SrcList"));
    m_right = makeList(this, QStringLiteral("DstList"));
    m_include = makeButton(this, QStringLiteral(">"), QStringLiteral("IncludeBtn"));
    m_includeAll = makeButton(this, QStringLiteral(">>"), QStringLiteral("IncAllBtn"));
    m_exclude = makeButton(this, QStringLiteral("<"), QStringLiteral("ExcludeBtn"));
    m_excludeAll = makeButton(this, QStringLiteral("<<"), QStringLiteral("ExAllBtn"));

    // The "&" gives a keyboard shortcut, and setBuddy sends focus to the list.
    auto* leftLabel = new QLabel(QStringLiteral("&Имеющиеся столбцы"), this);
    leftLabel->setBuddy(m_left);
    auto* rightLabel = new QLabel(QStringLiteral("&Выбранные столбцы"), this);
    rightLabel->setBuddy(m_right);

    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {m_include, m_includeAll, m_exclude, m_excludeAll})
        buttons->addWidget(button);
    buttons->addStretch();

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(leftLabel, 0, 0);
    layout->addWidget(rightLabel, 0, 2);
    layout->addWidget(m_left, 1, 0);
    layout->addLayout(buttons, 1, 1);
    layout->addWidget(m_right, 1, 2);

    connect(m_include, &QPushButton::clicked, this, [this] { moveSelected(m_left, m_right); });
    connect(m_includeAll, &QPushButton::clicked, this, [this] { moveAll(m_left, m_right); });
    connect(m_exclude, &QPushButton::clicked, this, [this] { moveSelected(m_right, m_left); });
    connect(m_excludeAll, &QPushButton::clicked, this, [this] { moveAll(m_right, m_left); });
    connect(m_left, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { moveItem(item, m_left, m_right); });
    connect(m_right, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { moveItem(item, m_right, m_left); });
    // The event filter catches Ctrl+Up and Ctrl+Down for reordering.
    for (QListWidget* list : {m_left, m_right}) {
        list->installEventFilter(this);
        connect(list, &QListWidget::itemSelectionChanged, this, &TwoListChooser::updateButtons);
        // Drops (from the other list or within one) change the lists behind our back.
        connect(list->model(), &QAbstractItemModel::rowsInserted, this, &TwoListChooser::updateButtons);
        connect(list->model(), &QAbstractItemModel::rowsRemoved, this, &TwoListChooser::updateButtons);
    }
    // Both lists start empty, so every button starts disabled.
    updateButtons();
}

// Replaces both lists without emitting changed.
void TwoListChooser::setItems(const QStringList& available, const QStringList& chosen)
{
    m_left->clear();
    m_right->clear();
    m_left->addItems(available);
    m_right->addItems(chosen);
    updateButtons();
}

QStringList TwoListChooser::texts(const QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result.append(list->item(i)->text());
    return result;
}

QStringList TwoListChooser::availableItems() const
{
    return texts(m_left);
}

QStringList TwoListChooser::chosenItems() const
{
    return texts(m_right);
}

// Sorting applies to the available list only. While it is on, moveCurrent refuses to reorder that
// list. Turning it off keeps the current order.
void TwoListChooser::setAvailableSorted(bool sorted)
{
    m_left->setSortingEnabled(sorted);
    if (sorted)
        m_left->sortItems();
}

void TwoListChooser::moveItem(QListWidgetItem* item, QListWidget* from, QListWidget* to)
{
    if (!item)
        return;
    // Reads the row before taking the item; afterwards that row holds the next item. With 5 items
    // and row 4 taken, count becomes 4 and the current row is clamped to 3.
    const int row = from->row(item);
    // Appended at the end, or at its sorted place if the target list sorts.
    to->addItem(from->takeItem(row));
    if (from->count() > 0)
        from->setCurrentRow(std::min(row, from->count() - 1));
    updateButtons();
    emit changed();
}

void TwoListChooser::moveSelected(QListWidget* from, QListWidget* to)
{
    QVector<int> rows;
    for (QListWidgetItem* item : from->selectedItems())
        rows.append(from->row(item));
    if (rows.isEmpty())
        return;
    // selectedItems is not in row order. Sorting and then taking from the highest row keeps the
    // lower indices valid, and prepending restores top-down order: rows 1 and 3 take item 3, then
    // item 1, giving [item1, item3].
    std::sort(rows.begin(), rows.end());
    QList<QListWidgetItem*> moved;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        moved.prepend(from->takeItem(*it));
    for (QListWidgetItem* item : moved) {
        // Cleared before adding, so moved items do not arrive selected in the target list.
        item->setSelected(false);
        to->addItem(item);
    }
    // The item that took the place of the first moved one is selected, so that repeated
    // clicks walk down the list.
    from->clearSelection();
    if (from->count() > 0)
        from->setCurrentRow(std::min(rows.first(), from->count() - 1));
    updateButtons();
    emit changed();
}

void TwoListChooser::moveAll(QListWidget* from, QListWidget* to)
{
    // An empty source returns early, so no changed is emitted.
    if (from->count() == 0)
        return;
    while (from->count() > 0) {
        QListWidgetItem* item = from->takeItem(0);
        item->setSelected(false);
        to->addItem(item);
    }
    updateButtons();
    emit changed();
}

bool TwoListChooser::moveCurrent(QListWidget* list, int step)
{
    // Returning false lets the sorted list handle the key as usual.
    if (list->isSortingEnabled())
        return false;
    const int row = list->currentRow();
    const int target = row + step;
    // At either end, or with no current row, the key is consumed without any change.
    if (row < 0 || target < 0 || target >= list->count())
        return true;
    QListWidgetItem* item = list->takeItem(row);
    // The item is taken and inserted at the new row, then made the only selected item, so repeated
    // presses keep moving it.
    list->insertItem(target, item);
    list->clearSelection();
    list->setCurrentItem(item);
    item->setSelected(true);
    emit changed();
    return true;
}

bool TwoListChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_left || watched == m_right)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is masked out so numpad arrows work. Any other extra modifier, such
        // as Shift, skips reordering.
        const bool ctrl = (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
        if (ctrl && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down))
            return moveCurrent(static_cast<QListWidget*>(watched), key->key() == Qt::Key_Up ? -1 : 1);
    }
    return QWidget::eventFilter(watched, event);
}

void TwoListChooser::updateButtons()
{
    // The single-move buttons need a selection in their source list; the move-all buttons need the
    // source list to be non-empty.
    m_include->setEnabled(!m_left->selectedItems().isEmpty());
    m_includeAll->setEnabled(m_left->count() > 0);
    m_exclude->setEnabled(!m_right->selectedItems().isEmpty());
    m_excludeAll->setEnabled(m_right->count() > 0);
}

}  // namespace ui

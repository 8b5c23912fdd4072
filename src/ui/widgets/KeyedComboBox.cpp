/*
 * A combo box whose items carry keys as item data, with lookups that compare keys by their text.
 */
#include "ui/widgets/KeyedComboBox.h"

#include "core/grid/LookupList.h"

namespace ui {

KeyedComboBox::KeyedComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // Fires for every index change, including clear(), where index -1 yields an invalid key, and
    // each item added by setItems to an empty box.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit keyChanged(key()); });
}

void KeyedComboBox::addKeyed(const QString& text, const QVariant& key)
{
    addItem(text, key);
}

void KeyedComboBox::setItems(const core::grid::LookupList& items)
{
    clear();
    for (int i = 0; i < items.size(); ++i)
        addItem(items.text(i), items.key(i));
}

QVariant KeyedComboBox::key() const
{
    return currentIndex() < 0 ? QVariant() : currentData();
}

int KeyedComboBox::indexOfKey(const QVariant& key) const
{
    // With keys compared as text, int 7 finds an item stored as "7". When keys repeat, the first
    // match wins.
    const QString wanted = key.toString();
    for (int i = 0; i < count(); ++i) {
        if (itemData(i).toString() == wanted)
            return i;
    }
    return -1;
}

bool KeyedComboBox::setKey(const QVariant& key)
{
    const int index = indexOfKey(key);
    // For an unknown key the current item and index stay as they were.
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

}  // namespace ui

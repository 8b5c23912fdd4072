#pragma once

#include <QComboBox>
#include <QVariant>

namespace core::grid {
class LookupList;
}

namespace ui {

// A drop-down of texts that stand for keys (financing sources, registers, departments, filters
// with "<Все>" under key "0"): the program sets and reads keys, the user sees texts. Keys are
// compared by their text, so 7 and "7" are the same key.
class KeyedComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit KeyedComboBox(QWidget* parent = nullptr);

    void addKeyed(const QString& text, const QVariant& key);
    // Replaces the items.
    void setItems(const core::grid::LookupList& items);

    // The key of the shown item; invalid when none is shown.
    QVariant key() const;
    QString keyText() const { return key().toString(); }
    // Shows the item of a key; false (and nothing changes) when no item has it.
    bool setKey(const QVariant& key);
    int indexOfKey(const QVariant& key) const;

signals:
    // The shown item changed, by the user or by the program.
    void keyChanged(const QVariant& key);
};

}  // namespace ui

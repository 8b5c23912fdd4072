#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

#include <utility>

namespace core::grid {

// The keys and texts of a keyed drop-down: a column that stores a key (a reason code) and
// shows its text (the reason's name). Keys are compared by their text.
class LookupList {
public:
    LookupList() = default;

    void append(const QVariant& key, const QString& text)
    {
        m_byKey.insert(key.toString(), static_cast<int>(m_items.size()));
        m_items.append({key, text});
    }

    int size() const { return static_cast<int>(m_items.size()); }
    const QVariant& key(int i) const { return m_items[i].first; }
    const QString& text(int i) const { return m_items[i].second; }

    // Position of a key, -1 when the list does not have it.
    int indexOf(const QVariant& key) const { return m_byKey.value(key.toString(), -1); }
    // The text shown for a key; empty for a null key or one the list does not have.
    QString textOf(const QVariant& key) const
    {
        if (!key.isValid())
            return {};
        const int i = indexOf(key);
        return i < 0 ? QString() : m_items[i].second;
    }

private:
    QVector<std::pair<QVariant, QString>> m_items;
    QHash<QString, int> m_byKey;
};

}  // namespace core::grid

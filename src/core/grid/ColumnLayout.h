#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class QSettings;

namespace core::grid {

// The order and widths of a grid's columns, as a user left them. Columns are known by their
// field (the first free column of that field when several show it).
struct ColumnLayout {
    struct Entry {
        QString field;
        int width = 0;
        bool operator==(const Entry&) const = default;
    };
    QVector<Entry> entries;

    bool operator==(const ColumnLayout&) const = default;

    QStringList toStrings() const;
    // Entries that are not "FIELD=width" with a positive width are dropped.
    static ColumnLayout fromStrings(const QStringList& lines);
};

// Where per-user column layouts live in the program's settings: below the window's settings
// key, the sub-key user + "/vvod", one value per grid.
class ColumnLayoutStore {
public:
    // `settings` must outlive the store (the program passes its QSettings("Korvane", "Parvenox")).
    explicit ColumnLayoutStore(QSettings& settings) : m_settings(settings) {}

    static QString groupFor(const QString& windowKey, const QString& userName);

    // False when the settings could not be written.
    bool save(const QString& windowKey, const QString& userName, const QString& grid, const ColumnLayout& layout);
    // Nothing when no layout was saved for this user, window and grid.
    std::optional<ColumnLayout> load(const QString& windowKey, const QString& userName, const QString& grid) const;

private:
    QSettings& m_settings;
};

}  // namespace core::grid

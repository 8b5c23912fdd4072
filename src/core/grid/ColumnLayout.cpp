/*
 * Turns a column layout into "field=width" strings and back, and keeps it in QSettings. The key is
 * built from the window key, the user name, a fixed "vvod" level and the grid name. keyPart and
 * windowPath normalise these parts so that each user and each grid stays exactly one key level.
 */
#include "core/grid/ColumnLayout.h"

#include <QSettings>

namespace core::grid {
namespace {

// Settings keys separate levels with slashes (and backslashes); a user name must stay one level.
QString keyPart(const QString& text)
{
    // Example: " a/b " becomes "a_b". A blank name becomes "_", so the key never gets an empty
    // level.
    QString part = text.trimmed();
    part.replace(u'/', u'_');
    part.replace(u'\\', u'_');
    return part.isEmpty() ? QStringLiteral("_") : part;
}

QString windowPath(const QString& windowKey)
{
    QString path = windowKey;
    // "Win\\Main\\" becomes "Win/Main", so appending "/user" never produces a doubled slash.
    path.replace(u'\\', u'/');
    while (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

}  // namespace

QStringList ColumnLayout::toStrings() const
{
    QStringList lines;
    for (const Entry& entry : entries)
        lines.append(entry.field + u'=' + QString::number(entry.width));
    return lines;
}

ColumnLayout ColumnLayout::fromStrings(const QStringList& lines)
{
    ColumnLayout layout;
    for (const QString& line : lines) {
        // The last '=' is used, so "A=B=120" keeps the field "A=B" with width 120. A line with no
        // '=', or with an empty field, is skipped.
        const qsizetype equals = line.lastIndexOf(u'=');
        if (equals <= 0)
            continue;
        bool ok = false;
        const int width = line.mid(equals + 1).toInt(&ok);
        if (ok && width > 0)
            layout.entries.append({line.left(equals), width});
    }
    return layout;
}

QString ColumnLayoutStore::groupFor(const QString& windowKey, const QString& userName)
{
    return windowPath(windowKey) + u'/' + keyPart(userName) + QStringLiteral("/vvod");
}

bool ColumnLayoutStore::save(const QString& windowKey, const QString& userName, const QString& grid,
                             const ColumnLayout& layout)
{
    m_settings.setValue(groupFor(windowKey, userName) + u'/' + keyPart(grid), layout.toStrings());
    // Syncing before reading the status lets a failed write show up as false.
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

std::optional<ColumnLayout> ColumnLayoutStore::load(const QString& windowKey, const QString& userName,
                                                    const QString& grid) const
{
    const QString key = groupFor(windowKey, userName) + u'/' + keyPart(grid);
    // The key is checked first, so an absent key gives nullopt rather than an empty layout.
    if (!m_settings.contains(key))
        return std::nullopt;
    return ColumnLayout::fromStrings(m_settings.value(key).toStringList());
}

}  // namespace core::grid

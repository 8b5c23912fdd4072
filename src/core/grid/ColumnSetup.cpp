/*
 * Builds grid columns from the user's entries. Each caption is looked up in the parallel caption
 * and alias lists.
 */
#include "core/grid/ColumnSetup.h"

namespace core::grid {

QVector<GridColumn> setupGridColumns(const QStringList& entries, const FieldCaptionList& captions)
{
    QVector<GridColumn> columns;
    for (const QString& entry : entries) {
        // The first '=' splits the entry, so "Sum=80" gives caption "Sum" and width 80. The
        // caption is matched exactly and is not trimmed.
        const qsizetype equals = entry.indexOf(u'=');
        const QString caption = equals < 0 ? entry : entry.left(equals);
        const qsizetype found = captions.captions.indexOf(caption);
        // The size check guards against caption and alias lists of unequal length.
        if (found < 0 || found >= captions.aliases.size())
            continue;
        GridColumn column;
        column.field = captions.aliases[found];
        column.title = caption;
        if (equals < 0) {
            column.narrowDefaultTo = kDefaultColumnWidthLimit;
        } else {
            bool ok = false;
            const int width = entry.mid(equals + 1).trimmed().toInt(&ok);
            // Text that is not a number leaves the width at -1, the grid's default.
            if (ok)
                column.width = width;
        }
        columns.append(std::move(column));
    }
    return columns;
}

}  // namespace core::grid

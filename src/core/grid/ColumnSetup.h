#pragma once

#include "core/grid/GridColumn.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace core::grid {

// The captions of the columns a user may choose and the field each shows: two parallel lists
// in the order the field descriptions give them (the data module builds them).
struct FieldCaptionList {
    QStringList captions;
    QStringList aliases;

    // The field of a caption (exact text), empty when the caption is unknown.
    QString aliasOf(const QString& caption) const
    {
        const qsizetype i = captions.indexOf(caption);
        return i < 0 || i >= aliases.size() ? QString() : aliases[i];
    }
};

// The widest a column may start when the user gave no width.
inline constexpr int kDefaultColumnWidthLimit = 150;

// The columns for a list of entries, each a caption or "caption=width": captions the list
// does not know are skipped; a column gets the field of its caption and the caption as its
// title; "=width" sets the width (a value that is not a whole number leaves the default);
// a column without "=" starts no wider than 150 pixels.
QVector<GridColumn> setupGridColumns(const QStringList& entries, const FieldCaptionList& captions);

}  // namespace core::grid

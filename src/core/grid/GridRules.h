#pragma once

#include "core/grid/CellStyle.h"
#include "core/grid/GridColumn.h"
#include "core/grid/GridRow.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace core::grid {

// The window-specific behaviour of a grid, as functions of a row and a column that a test can
// call without a view. Every member may be left empty.
struct GridRules {
    // The value of a calculated column (a field the dataset does not have).
    std::function<QVariant(const GridRow&, const GridColumn&)> value;
    // The text of a cell; nothing keeps the column's own formatting.
    std::function<std::optional<QString>(const GridRow&, const GridColumn&)> text;
    // Colours, bold and pictures of a cell.
    std::function<CellStyle(const GridRow&, const GridColumn&)> style;
    // A tooltip of a cell; empty leaves the grid's own (the full text of a cut cell).
    std::function<QString(const GridRow&, const GridColumn&)> toolTip;
    // Whether a cell of a column that is not read-only may be edited in this row.
    std::function<bool(const GridRow&, const GridColumn&)> editable;
    // Saves an edited value before the grid shows it; throwing refuses the edit.
    std::function<void(const GridRow&, const GridColumn&, const QVariant& value)> commit;
};

}  // namespace core::grid

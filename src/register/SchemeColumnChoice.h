#pragma once

#include "core/grid/ColumnSetup.h"
#include "core/grid/GridColumn.h"

#include <QStringList>
#include <QVector>

namespace db {
class Database;
}

namespace beneficiaries {

// The description of the schemes list among the table captions (DB_TABLES); its columns and
// those of its parent tables are what the schemes list may show.
inline const QString kSchemesDescription = QStringLiteral("V_ALC");

// The captions the schemes list's column chooser offers, with the column each stands for: the
// captions (DB_FIELDS.RUSNAME) that grids may show of the description and of its parent tables
// (DB_TABLES.PARENT, followed up), each caption once, the description's own first. Without the
// description core::AppError "Неизвестная таблица (V_ALC)!" is raised.
core::grid::FieldCaptionList schemeColumnChoices(db::Database& database);

// The schemes list's columns for the chosen entries (captions, or "caption=width"), as
// setupGridColumns makes them; a column the list shows by default keeps its presentation (state
// colour, alignment, footer sums, the files button) and its width unless the entry gives one.
QVector<core::grid::GridColumn> chosenSchemesColumns(const QStringList& entries,
                                                     const core::grid::FieldCaptionList& choices);

}  // namespace beneficiaries

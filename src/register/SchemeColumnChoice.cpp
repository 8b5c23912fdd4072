/*
 * Builds the schemes list's column chooser from the table descriptions and turns the user's chosen
 * entries into grid columns. schemeColumnChoices walks the description's parent chain once and
 * collects, table by table, the captions grids may show. chosenSchemesColumns then builds one
 * column per entry against those choices. Any column the list already shows by default keeps that
 * default presentation.
 */
#include "register/SchemeColumnChoice.h"

#include "core/AppError.h"
#include "db/Dataset.h"
#include "db/Statement.h"
#include "register/RegisterColumns.h"

namespace beneficiaries {
namespace {

// The description and its parents, nearest first; a loop in the parents ends the walk.
QStringList descriptionTables(db::Database& database)
{
    QStringList tables;
    QString name = kSchemesDescription;
    bool first = true;
    // The walk stops on an empty parent name or on a table already collected, so a chain that
    // loops back (A, B, A) ends after B instead of running forever.
    while (!name.isEmpty() && !tables.contains(name)) {
        db::Statement statement(database, QStringLiteral("select PARENT from DB_TABLES where NAME=:NAME"));
        const db::Dataset row = statement.bind(QStringLiteral("NAME"), name).open();
        if (row.isEmpty()) {
            // Only the description itself must be known; the flag is cleared after the first row,
            // so an unknown table higher up ends the chain quietly.
            if (first)
                throw core::AppError(QStringLiteral("Неизвестная таблица (%1)!").arg(kSchemesDescription));
            break;  // a parent that is not described adds nothing
        }
        first = false;
        tables << name;
        name = row.value(0, 0).toString().trimmed();
    }
    return tables;
}

}  // namespace

core::grid::FieldCaptionList schemeColumnChoices(db::Database& database)
{
    core::grid::FieldCaptionList choices;
    for (const QString& table : descriptionTables(database)) {
        db::Statement statement(database, QStringLiteral("select RUSNAME, FLDALIAS from DB_FIELDS where TBLNAME=:TBL and "
                                                         "ISCOL='+' order by RUSNAME"));
        const db::Dataset fields = statement.bind(QStringLiteral("TBL"), table).open();
        for (int row = 0; row < fields.rowCount(); ++row) {
            const QString caption = fields.value(row, 0).toString();
            // Each caption is kept once, from the first table that has it. Because the description
            // comes first in the walk, its own caption wins over a parent's.
            if (choices.captions.contains(caption))
                continue;
            choices.captions << caption;
            choices.aliases << fields.value(row, 1).toString().trimmed();
        }
    }
    return choices;
}

QVector<core::grid::GridColumn> chosenSchemesColumns(const QStringList& entries, const core::grid::FieldCaptionList& choices)
{
    const QVector<core::grid::GridColumn> defaults = schemesColumns();
    QVector<core::grid::GridColumn> columns;
    for (const QString& entry : entries) {
        // Each entry is built on its own, so an entry that yields no column is skipped without
        // shifting the entries that follow it.
        const QVector<core::grid::GridColumn> made = core::grid::setupGridColumns({entry}, choices);
        if (made.isEmpty())
            continue;
        core::grid::GridColumn column = made.first();
        for (const core::grid::GridColumn& known : defaults) {
            if (known.field.compare(column.field, Qt::CaseInsensitive) != 0)
                continue;
            // A width written in the entry ("caption=width") is kept. A bare caption takes the
            // default column's width along with the rest of its presentation.
            const int width = entry.contains(u'=') ? column.width : known.width;
            column = known;
            column.width = width;
            break;
        }
        columns.append(std::move(column));
    }
    return columns;
}

}  // namespace beneficiaries

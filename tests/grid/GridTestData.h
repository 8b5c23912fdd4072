#pragma once

#include "core/grid/GridColumn.h"

#include <QString>
#include <QVector>

namespace db {
class Database;
}

namespace gridtest {

// A small table of medicine lines for the grid tests, with text, exact numbers, dates,
// timestamps, a key column and a text blob:
//  ID NAME                                      KO     CENA    D           REASON COMMON
//  1  "Аспирин"                                 10.50  100.10  2024-01-15  1      +
//  2  "Бинт стерильный 7 м x 14 см, ..." (long)  0.10    5.00  2024-03-01  2      -
//  3  "Валидол"                                  0.20   12.35  2023-12-31  null   -
//  4  "Гематоген"                                null    3.00  2024-02-29  1      +
//  5  "Димедрол"                                 3.00    0.05  null        3      -
void createRows(db::Database& database);

// "select ID, NAME, KO, CENA, D, TS, REASON, COMMON, MEMO, cast(KO as double precision) KOF from GRID_ROWS"
// and, on its own last line, "order by 1".
QString selectRows();

// A column of `field` titled `title` (UTF-8; "Group|Title" for a two-level title).
core::grid::GridColumn column(const char* field, const char* title);

// ID, NAME ("Итого" under it), KO and CENA under the group "Заявка" with sums.
QVector<core::grid::GridColumn> lineColumns();

}  // namespace gridtest

#pragma once

#include "core/AppPaths.h"
#include "reports/ListPrint.h"

#include <QDateTime>
#include <QString>
#include <QVector>

namespace core::grid {
class DatasetModel;
}

namespace reports {

// The rows of a grid's model as printed texts, under the captions of `columns` (model columns in
// the order to print them).
PrintedTable printedTable(const core::grid::DatasetModel& model, const QVector<int>& columns);

// "(выгружено " + the time + ")": the second line of an exported summary.
QString exportedLine(const QDateTime& exportedAt);

// The summary register's export, written to `path`: the title in the first line, the export
// time in the second and the table from the third. Word: an RTF document in landscape.
// Excel: a workbook whose first sheet has the title in A1, the time in A2, the
// captions in row 3 and the rows below them, numbers as numbers.
void writeSummaryDocument(const QString& path, const QString& title, const PrintedTable& table,
                          const QDateTime& exportedAt, ListPrintFormat format);

// The same into the cleared export folder "Parvenox" below `root`, the file named "Parvenox"
// (numbered while an earlier one is still open). Returns the document's path.
QString exportSummary(const QString& title, const PrintedTable& table, const QDateTime& exportedAt, ListPrintFormat format,
                      const QString& root = core::exportRoot());

}  // namespace reports

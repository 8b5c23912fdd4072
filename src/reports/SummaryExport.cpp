/*
 * Turns a grid's rows into a summary document. printedTable takes the texts the model shows, in
 * the chosen column order. writeSummaryDocument writes them in one of two ways: as an XLSX
 * workbook, where cells that read as numbers are stored as numbers, or as a landscape RTF list
 * through writeListRtf. exportSummary first picks the export folder and the file name, then writes
 * through writeSummaryDocument.
 */
#include "reports/SummaryExport.h"

#include "core/ExportFiles.h"
#include "core/grid/DatasetModel.h"
#include "reports/XlsxWriter.h"

#include <QRegularExpression>

#include <algorithm>

namespace reports {
namespace {

// A cell the grid shows as a number ("1 234,5", "-3"): written as a number, so that the
// spreadsheet can sum it. Dates, codes and texts with units stay texts.
bool numberOf(const QString& text, double& value)
{
    // Accepts an optional minus, a leading digit, digits with ordinary or no-break spaces as
    // thousands separators, and an optional comma with decimals. So "1 234,5" and "-3" match,
    // while "12.03.2024", ",5" or "5 кг" stay texts.
    static const QRegularExpression pattern(QStringLiteral("^-?[0-9][0-9 \\x{00A0}]*(,[0-9]+)?$"));
    if (!pattern.match(text).hasMatch())
        return false;
    QString plain = text;
    plain.remove(u' ').remove(QChar(0x00A0)).replace(u',', u'.');
    bool ok = false;
    value = plain.toDouble(&ok);
    return ok;
}

void writeXlsx(const QString& path, const QString& title, const PrintedTable& table, const QDateTime& exportedAt)
{
    XlsxWriter writer(path);
    writer.addSheet();
    writer.setLandscape();
    writer.writeText(0, 0, title, true);
    writer.writeText(1, 0, exportedLine(exportedAt));
    constexpr int kTableRow = 2;
    for (int c = 0; c < table.captions.size(); ++c) {
        writer.writeText(kTableRow, c, table.captions[c], true);
        // The width is the caption length plus 4, held between 10 and 40. A 3-character caption
        // gives 10 and a 50-character one gives 40.
        writer.setColumnWidth(c, std::clamp<double>(table.captions[c].size() + 4, 10, 40));
    }
    int row = kTableRow;
    for (const QStringList& cells : table.rows) {
        ++row;
        for (int c = 0; c < cells.size(); ++c) {
            double number = 0;
            // Empty cells are not written at all, so the sheet leaves them blank.
            if (numberOf(cells[c], number))
                writer.writeNumber(row, c, number);
            else if (!cells[c].isEmpty())
                writer.writeText(row, c, cells[c]);
        }
    }
    // Without close() the workbook is discarded and no file appears.
    writer.close();
}

}  // namespace

PrintedTable printedTable(const core::grid::DatasetModel& model, const QVector<int>& columns)
{
    PrintedTable table;
    for (const int column : columns)
        table.captions << model.column(column).caption();
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (const int column : columns)
            cells << model.cellText(row, column);
        table.rows.append(cells);
    }
    return table;
}

QString exportedLine(const QDateTime& exportedAt)
{
    return QStringLiteral("(выгружено ") + exportedAt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + u')';
}

void writeSummaryDocument(const QString& path, const QString& title, const PrintedTable& table,
                          const QDateTime& exportedAt, ListPrintFormat format)
{
    if (format == ListPrintFormat::Excel)
        writeXlsx(path, title, table, exportedAt);
    else
        writeListRtf(path, QString(), table, {title, exportedLine(exportedAt)}, PageOrientation::Landscape);
}

QString exportSummary(const QString& title, const PrintedTable& table, const QDateTime& exportedAt, ListPrintFormat format,
                      const QString& root)
{
    const QString folder = core::prepareExportFolder({}, root);
    const QString path = core::exportFileName(folder, QStringLiteral("Parvenox"),
                                              format == ListPrintFormat::Excel ? QStringLiteral("xlsx")
                                                                               : QStringLiteral("rtf"));
    writeSummaryDocument(path, title, table, exportedAt, format);
    return path;
}

}  // namespace reports

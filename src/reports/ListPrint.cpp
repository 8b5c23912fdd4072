/*
 * Prints a list either as an RTF document or as an Excel workbook in the export folder. writeList
 * prepares the folder, picks a file name from the title and extension, and hands the table to
 * writeXlsx or writeListRtf. The RTF path has two steps: writeRtf writes a plain bordered table,
 * then finishGridDocument reopens that file to add the A4 page setup, the heading lines and fitted
 * 10-point rows.
 */
#include "reports/ListPrint.h"

#include "core/AppError.h"
#include "core/ExportFiles.h"
#include "reports/OfficeWord.h"
#include "reports/RtfGridExport.h"
#include "reports/XlsxWriter.h"

#include <QFile>

namespace reports {
namespace {

// The page's text width in twips (A4 portrait less the margins), shared by the columns.
constexpr int kTableWidth = 9638;

QByteArray rtfRow(const QStringList& cells, bool bold)
{
    // At least one column, so the division never divides by zero; each column gets an equal share,
    // e.g. three columns give 9638 / 3 = 3212 twips, with right edges at 3212, 6424 and 9636.
    const int count = std::max<int>(1, static_cast<int>(cells.size()));
    const int width = kTableWidth / count;
    QByteArray row = "\\trowd\\trgaph70\\trleft0";
    for (int i = 1; i <= count; ++i)
        row += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx"
               + QByteArray::number(i * width);
    row += '\n';
    // Each cell's text is escaped, and in the caption row it is wrapped in bold on and bold off so
    // the bold does not carry into the next cell.
    for (const QString& cell : cells)
        row += "\\pard\\intbl" + QByteArray(bold ? "\\b " : " ") + rtfEscapedText(cell) + (bold ? "\\b0" : "") + "\\cell\n";
    return row + "\\row\n";
}

void writeRtf(const QString& path, const QString& title, const PrintedTable& table)
{
    QByteArray text = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman;}}\n";
    if (!title.isEmpty())
        text += "{\\pard\\qc\\b " + rtfEscapedText(title) + "\\b0\\par}\n";
    text += rtfRow(table.captions, true);
    for (const QStringList& row : table.rows)
        text += rtfRow(row, false);
    text += "\\pard\\par}\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw core::AppError(QStringLiteral("Не удалось записать документ %1: %2").arg(path, file.errorString()));
}

void writeXlsx(const QString& path, const PrintedTable& table, const QStringList& headings)
{
    XlsxWriter writer(path);
    writer.addSheet();
    int row = 0;
    for (const QString& heading : headings)
        writer.writeText(row++, 0, heading);
    // Captions go on the row just after the heading lines; each column is sized from its caption
    // length plus 4, clamped to 10..40, so a 3-character caption gives 10 and a 50-character one
    // gives 40.
    for (int c = 0; c < table.captions.size(); ++c) {
        writer.writeText(row, c, table.captions[c], true);
        writer.setColumnWidth(c, std::clamp<double>(table.captions[c].size() + 4, 10, 40));
    }
    for (const QStringList& cells : table.rows) {
        ++row;
        for (int c = 0; c < cells.size(); ++c) {
            // Empty cells are left unwritten rather than written as empty text.
            if (!cells[c].isEmpty())
                writer.writeText(row, c, cells[c]);
        }
    }
    writer.close();
}

}  // namespace

QString benefitText(const QString& ltype)
{
    if (ltype == QLatin1String("1"))
        return QStringLiteral("Федеральная льгота");
    if (ltype == QLatin1String("2"))
        return QStringLiteral("Региональная льгота");
    if (ltype == QLatin1String("7"))
        return QStringLiteral("БСК");
    // Any other code, an empty one included, yields an empty string, which still occupies its
    // heading line.
    return {};
}

QStringList listHeadings(const QString& institutionName, const QString& period, const QString& ltype)
{
    return {QStringLiteral("Parvenox"), QStringLiteral("Учреждение: ") + institutionName, QStringLiteral("Период: ") + period,
            benefitText(ltype)};
}

QString writeList(const QString& title, const PrintedTable& table, const QStringList& headings, ListPrintFormat format,
                  const QString& root)
{
    const QString folder = core::prepareExportFolder({}, root);
    if (format == ListPrintFormat::Excel) {
        const QString path = core::exportFileName(folder, title, QStringLiteral("xlsx"));
        writeXlsx(path, table, headings);
        return path;
    }
    const QString path = core::exportFileName(folder, title, QStringLiteral("rtf"));
    // Anything but Excel goes to RTF, always in portrait here.
    writeListRtf(path, title, table, headings, PageOrientation::Portrait);
    return path;
}

void writeListRtf(const QString& path, const QString& title, const PrintedTable& table, const QStringList& headings,
                  PageOrientation orientation)
{
    // The finishing step rereads the file just written, so writeRtf must have completed and closed
    // it first.
    writeRtf(path, title, table);
    finishGridDocument(path, orientation, headings);
}

}  // namespace reports

/*
 * Builds RTF templates for list documents as lines joined at the end. headerLines gives the font
 * table and the centred title, and tableLines or cardLines give the body with a record band
 * between two "[_]" markers. Placeholders are escaped the same way the writer escapes the names it
 * looks for, so they match byte for byte.
 */
#include "reports/RtfTemplateBuilder.h"

#include "reports/RtfEscape.h"

#include <functional>

namespace reports {
namespace {

QString latin(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

// The template is kept as lines of bytes held in QStrings one byte per character (Latin-1),
// joined at the end: escaped Windows-1251 text survives the round trip unchanged.
QString escapedLine(const QString& text)
{
    return latin(rtfTemplateText(text));
}

}  // namespace

const QString RtfTemplateBuilder::kNumberCaption = QStringLiteral("№ п/п");

QStringList RtfTemplateBuilder::headerLines(const QString& title)
{
    return {
        QStringLiteral("{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil MS Sans Serif;}"),
        QStringLiteral("{\\f1\\fnil\\fcharset2{\\*\\fname Symbol;}MT Symbol;}"),
        QStringLiteral("{\\f2\\fswiss\\fprq2 System;}{\\f3\\fnil\\fcharset204"),
        QStringLiteral("{\\*\\fname Times New Roman;}Times New Roman Cyr;}"),
        QStringLiteral("{\\f4\\froman\\fprq2\\fcharset204{\\*\\fname Times New Roman;}"),
        QStringLiteral("Times New Roman Cyr;}{\\f5\\fnil Times New Roman;}"),
        QStringLiteral("{\\f6\\froman\\fprq2 Times New Roman;}}"),
        QStringLiteral("{\\colortbl\\red0\\green0\\blue0;}"),
        QStringLiteral("\\deflang1033\\pard\\plain\\lang1049\\f3\\fs20\\qc ") + escapedLine(title),
        QStringLiteral("\\par "),
    };
}

QStringList RtfTemplateBuilder::tableLines(const QStringList& headings, const QStringList& captions, bool numbered)
{
    const int cells = static_cast<int>(captions.size()) + (numbered ? 1 : 0);
    // The cells share the width equally: three captions plus the number column give 8414 / 4 =
    // 2103 twips, with edges at 2103, 4206, 6309 and 8412; with no cells the full width is kept.
    const int width = cells > 0 ? kTableWidth / cells : kTableWidth;
    QStringList lines{QStringLiteral("\\trowd \\trgaph108\\trleft-108")};
    for (int k = 1; k <= cells; ++k) {
        lines << QStringLiteral("\\clvertalt\\clbrdrt\\brdrs\\brdrw10 ") << QStringLiteral("\\clbrdrl\\brdrs\\brdrw10 ")
              << QStringLiteral("\\clbrdrb\\brdrs\\brdrw10 ") << QStringLiteral("\\clbrdrr\\brdrs\\brdrw10 ")
              << QStringLiteral("\\cltxlrtb \\cellx") + QString::number(k * width);
    }

    // A cell is closed before every caption but the first one of a row without numbers.
    const auto cellsOf = [&](const std::function<QString(const QString&)>& text, const QString& numberCell) {
        QStringList row;
        if (numbered)
            row << numberCell;
        for (int i = 0; i < captions.size(); ++i) {
            if (numbered || i > 0)
                row << QStringLiteral("\\cell ");
            row << text(captions[i]);
        }
        return row;
    };

    lines << QStringLiteral("\\pard \\nowidctlpar\\widctlpar\\intbl\\adjustright ");
    int heading = 0;
    // Headings are taken by position, and value() gives an empty text past the end, so missing
    // headings leave empty cells.
    lines << cellsOf([&](const QString&) { return escapedLine(headings.value(heading++)); }, escapedLine(kNumberCaption));
    // The band starts before the header row's last cell is closed. Each record opens by closing
    // the row before it with "\cell \row " and leaves its own last cell open; the "\cell \row"
    // after the second marker closes the final record, or the header row when there are no
    // records.
    lines << QStringLiteral("[_]\\cell \\row ");
    lines << cellsOf([](const QString& caption) { return escapedLine(u'[' + caption + u']'); }, QStringLiteral("[#]"));
    lines << QStringLiteral("[_]\\cell \\row \\pard ");
    return lines;
}

QStringList RtfTemplateBuilder::cardLines(const QStringList& captions, bool numbered)
{
    QStringList lines{QStringLiteral("[_]"), QStringLiteral("\\par ")};
    if (numbered)
        lines << escapedLine(kNumberCaption + QStringLiteral(": [#]"));
    // Escaping works character by character, so the "[caption]" inside this line matches the
    // placeholder the writer escapes separately.
    for (const QString& caption : captions)
        lines << QStringLiteral("\\par ") << escapedLine(caption + QStringLiteral(": [") + caption + u']');
    lines << QStringLiteral("[_]");
    return lines;
}

QByteArray RtfTemplateBuilder::build(const QString& title, const QStringList& captions, bool card, bool numbered)
{
    QStringList lines = headerLines(title);
    // A table also uses the captions as its header row.
    lines << (card ? cardLines(captions, numbered) : tableLines(captions, captions, numbered));
    lines << QStringLiteral("\\par }");
    return joined(lines);
}

QByteArray RtfTemplateBuilder::table(const QStringList& headings, const QStringList& captions, bool numbered)
{
    return joined(tableLines(headings, captions, numbered));
}

// The lines are joined with line breaks and every CR LF pair is then taken out again: only the
// breaks that escaped text carries itself (a CR after "\par ") remain.
QByteArray RtfTemplateBuilder::joined(const QStringList& lines)
{
    QByteArray text = lines.join(QStringLiteral("\r\n")).toLatin1();
    text.replace("\r\n", "");
    return text;
}

}  // namespace reports

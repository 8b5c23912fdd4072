/*
 * Reworks RTF documents in place so they open already formatted: A4 page setup, table rows
 * autofitted, 10-point cell text and heading paragraphs put in front. finishGridDocument reads the
 * file, finds where the body starts by skipping header groups and document-level control words,
 * strips any page setup from the header, and inserts the new setup and the headings. writeDocument
 * then rewrites the file while keeping its permissions. finishTemplateDocument only fits the rows,
 * and rtfEscapedText turns plain text into RTF.
 */
#include "reports/OfficeWord.h"

#include "core/AppError.h"
#include "reports/OfficeDocumentOpener.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <cctype>

namespace reports {
namespace {

// Groups that belong to the document's header, not its text.
const QList<QByteArray> kHeaderDestinations{"fonttbl", "colortbl", "stylesheet", "info", "listtable",
                                            "listoverridetable", "rsidtbl", "generator", "*"};
// Control words with which the document's text begins.
const QList<QByteArray> kBodyWords{"pard", "plain", "par", "trowd", "sectd", "intbl", "cell", "row", "page"};

QByteArray readDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw core::AppError(QStringLiteral("Не удалось открыть документ %1: %2").arg(path, file.errorString()));
    const QByteArray text = file.readAll();
    // Anything not opening with "{\rtf" is refused before any byte is rewritten.
    if (!text.startsWith("{\\rtf"))
        throw core::AppError(QStringLiteral("Файл %1 не является документом RTF").arg(path));
    return text;
}

// Rewrites the file, keeping its permissions (a document left read-only stays read-only).
void writeDocument(const QString& path, const QByteArray& text)
{
    // The "User" flags describe what this process may do (always everything for root), not the
    // file's mode: only the owner, group and other bits are put back.
    const QFile::Permissions permissions =
        QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    // The owner gets write access for the save so a read-only document can still be replaced; the
    // mode computed above is put back whether the save succeeds or fails.
    QFile::setPermissions(path, permissions | QFile::WriteOwner);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        QFile::setPermissions(path, permissions);
        throw core::AppError(QStringLiteral("Не удалось записать документ %1: %2").arg(path, file.errorString()));
    }
    QFile::setPermissions(path, permissions);
}

char charAt(const QByteArray& text, qsizetype at)
{
    return at < text.size() ? text.at(at) : '\0';
}

QByteArray controlWordAt(const QByteArray& text, qsizetype at)  // `at` is the backslash
{
    // Collects the letters after the backslash: "\paperw11906" gives "paperw", while "\*" or "\'"
    // give an empty word.
    qsizetype end = at + 1;
    while (end < text.size() && std::isalpha(static_cast<unsigned char>(text.at(end))))
        ++end;
    return text.mid(at + 1, end - at - 1);
}

qsizetype groupEnd(const QByteArray& text, qsizetype open)  // just after the matching brace
{
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\\') {
            ++i;  // an escaped brace or backslash is text
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return i + 1;
        }
    }
    return text.size();
}

bool isHeaderGroup(const QByteArray& text, qsizetype open)
{
    if (charAt(text, open + 1) != '\\')
        return false;
    // A group counts as header when it is an ignorable "{\*" destination or begins with one of the
    // listed words; "{\fonttbl" does, "{\pard" does not.
    return charAt(text, open + 2) == '*' || kHeaderDestinations.contains(controlWordAt(text, open + 1));
}

// Where the document's text begins: after "{\rtf1", its header groups and document controls.
qsizetype bodyStart(const QByteArray& text)
{
    // The scan begins at the backslash of "\rtf", inside the outer brace. For
    // "{\rtf1\ansi{\fonttbl...}\pard...", rtf1 and ansi are skipped, the font table group is
    // skipped whole, and the scan stops at \pard.
    qsizetype i = text.indexOf("\\rtf");
    while (i < text.size()) {
        const char c = text.at(i);
        if (c == '{') {
            if (!isHeaderGroup(text, i))
                return i;
            i = groupEnd(text, i);
        } else if (c == '\\' && std::isalpha(static_cast<unsigned char>(charAt(text, i + 1)))) {
            if (kBodyWords.contains(controlWordAt(text, i)))
                return i;
            i += 1 + controlWordAt(text, i).size();
            while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text.at(i))) || text.at(i) == '-'))
                ++i;
            if (i < text.size() && text.at(i) == ' ')
                ++i;
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else {
            return i;
        }
    }
    return text.size();
}

QByteArray pageSetup(PageOrientation orientation)
{
    // A4 in twips is 11906 by 16838; landscape swaps width and height and adds \landscape.
    return orientation == PageOrientation::Landscape ? QByteArray("\\paperw16838\\paperh11906\\landscape ")
                                                     : QByteArray("\\paperw11906\\paperh16838 ");
}

QByteArray withoutPageSetup(QByteArray header)
{
    // Removes the size words with their parameter, and \landscape only as a whole word, so the
    // setup appended later is the only one; the Latin-1 round trip leaves the bytes unchanged.
    static const QRegularExpression page(QStringLiteral("\\\\(paperw|paperh)-?\\d+ ?|\\\\landscape(?![a-z]) ?"));
    return QString::fromLatin1(header).remove(page).toLatin1();
}

QByteArray headingParagraphs(const QStringList& headings)
{
    QByteArray result;
    for (const QString& heading : headings)
        result += "{\\pard\\plain\\fs20 " + rtfEscapedText(heading) + "\\par}";
    return result;
}

// Every table row fitted to its contents, as a word processor's "autofit to contents" does.
QByteArray withRowsFitted(QByteArray text)
{
    return text.replace("\\trowd", "\\trowd\\trautofit1");
}

}  // namespace

QByteArray rtfEscapedText(const QString& text)
{
    QByteArray result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            result += '\\';
            result += c.toLatin1();
        } else if (c == QLatin1Char('\n')) {
            result += "\\par ";
        } else if (c == QLatin1Char('\r')) {
            continue;
        } else if (c.unicode() < 0x80) {
            result += c.toLatin1();
        } else {
            result += "\\u" + QByteArray::number(static_cast<qint16>(c.unicode())) + '?';
        }
    }
    return result;
}

void finishGridDocument(const QString& rtfPath, PageOrientation orientation, const QStringList& headings)
{
    QByteArray text = readDocument(rtfPath);
    const qsizetype start = bodyStart(text);
    const QByteArray header = withoutPageSetup(text.left(start));
    // \intbl marks cell paragraphs, so adding \fs20 there sets only the table text to 10 points.
    QByteArray body = withRowsFitted(text.mid(start)).replace("\\intbl", "\\intbl\\fs20");
    // The page setup closes the header, and the headings follow it so they precede all body text.
    writeDocument(rtfPath, header + pageSetup(orientation) + headingParagraphs(headings) + body);
}

void finishTemplateDocument(const QString& rtfPath)
{
    writeDocument(rtfPath, withRowsFitted(readDocument(rtfPath)));
}

void openDocument(OfficeDocumentOpener& opener, const QString& path)
{
    opener.open(path);
}

}  // namespace reports

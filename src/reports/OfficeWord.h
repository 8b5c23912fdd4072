#pragma once

#include <QString>
#include <QStringList>

namespace reports {

class OfficeDocumentOpener;

enum class PageOrientation { Portrait, Landscape };

// The finishing a word processor used to do to our RTF documents, done to the file itself so
// the document opens finished in whatever application the desktop chooses. The file keeps its
// permissions.

// A grid export: the page orientation (A4), the table rows fitted to their contents in
// 10-point type, and the heading lines as paragraphs before everything else in the document.
void finishGridDocument(const QString& rtfPath, PageOrientation orientation, const QStringList& headings);

// A template export: the table rows fitted to their contents.
void finishTemplateDocument(const QString& rtfPath);

// Opens the document with the desktop's application for it.
void openDocument(OfficeDocumentOpener& opener, const QString& path);

// A text as RTF: \ { } escaped, every character beyond ASCII as a Unicode escape, line breaks
// as paragraph ends.
QByteArray rtfEscapedText(const QString& text);

}  // namespace reports

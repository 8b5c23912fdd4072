#pragma once

#include "core/AppPaths.h"
#include "reports/OfficeWord.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace reports {

// A list as the user sees it in a grid: the captions of the shown columns and, per printed row,
// the texts of its cells.
struct PrintedTable {
    QStringList captions;
    QVector<QStringList> rows;
};

enum class ListPrintFormat { Word, Excel };

// The four heading lines of a printed list: "Parvenox", the institution, the period and the
// benefit text of the financing source ("Федеральная льгота", "Региональная льгота", "БСК").
QStringList listHeadings(const QString& institutionName, const QString& period, const QString& ltype);
QString benefitText(const QString& ltype);

// "Печать списка": writes the table into the cleared export folder "Parvenox" below `root`,
// named after the title (the next free numbered name while a document of that name is still
// open). Word: an RTF document, portrait, 10-point type, rows fitted, the heading lines before
// the table. Excel: a workbook whose first sheet holds the heading lines in column A,
// rows 1 to 4, and the table below them. Returns the document's path.
QString writeList(const QString& title, const PrintedTable& table, const QStringList& headings, ListPrintFormat format,
                  const QString& root = core::exportRoot());

// The RTF document alone at `path`: the title centred in bold (none when empty), the table, the
// heading lines before everything, the page turned as asked. Like the workbooks, the file takes
// the user's umask (names and SNILS are not for every local user) and may be replaced.
void writeListRtf(const QString& path, const QString& title, const PrintedTable& table, const QStringList& headings,
                  PageOrientation orientation);

}  // namespace reports

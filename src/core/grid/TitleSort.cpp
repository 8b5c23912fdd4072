/*
 * Rewrites and reads the last line of a statement for sorting by title clicks. withLastLine trims
 * the statement's ending and swaps its final line, and sortedStatement toggles between "order by
 * N" and "order by N descending". mark looks for the clause in the line that db::lastLine returns.
 */
#include "core/grid/TitleSort.h"

#include "db/SqlText.h"

namespace core::grid {

QString TitleSort::withLastLine(const QString& sql, const QString& line)
{
    QString body = sql;
    // Trailing line breaks and spaces go first, so "…\norder by 1\n" has "order by 1" replaced,
    // not an empty line after it.
    while (body.endsWith(u'\n') || body.endsWith(u'\r') || body.endsWith(u' '))
        body.chop(1);
    const qsizetype newline = body.lastIndexOf(u'\n');
    if (newline < 0)
        return body + u'\n' + line;
    return body.left(newline + 1) + line;
}

QString TitleSort::sortedStatement(const QString& sql, int position)
{
    const QString ascending = QStringLiteral("order by %1").arg(position);
    const QString last = db::lastLine(sql);
    // The match is exact and case-sensitive, so a descending clause, or any other text, is
    // replaced by the plain ascending one.
    return withLastLine(sql, last == ascending ? ascending + QStringLiteral(" descending") : ascending);
}

SortMark TitleSort::mark(const QString& sql, int position)
{
    const QString last = db::lastLine(sql);
    const QString clause = QStringLiteral("order by %1").arg(position);
    qsizetype from = 0;
    while ((from = last.indexOf(clause, from, Qt::CaseInsensitive)) >= 0) {
        const qsizetype end = from + clause.size();
        // A digit right after the match means a longer number: "order by 1" inside "order by 12"
        // is skipped, and the search goes on.
        if (end == last.size() || !last[end].isDigit()) {
            const QString rest = last.mid(end);
            return rest.startsWith(QStringLiteral(" descending"), Qt::CaseInsensitive) ? SortMark::Descending
                                                                                     : SortMark::Ascending;
        }
        from = end;
    }
    return SortMark::None;
}

}  // namespace core::grid

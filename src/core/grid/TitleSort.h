#pragma once

#include <QString>

namespace core::grid {

enum class SortMark { None, Ascending, Descending };

// The sorting of a list by its title clicks. A sortable list's statement ends with its order
// clause on the last line; a click on the title of the field at `position` (from 1) rewrites that
// line, so repeated clicks alternate ascending and descending. Only the last line changes: the
// statement's values stay bound parameters.
class TitleSort {
public:
    // The statement with its last line replaced by "order by N", or, when the last line is
    // exactly that already, with " descending" appended to it.
    static QString sortedStatement(const QString& sql, int position);

    // The mark a title shows: descending when the last line holds "order by N descending",
    // ascending when it holds "order by N" otherwise. "order by 1" does not match "order by 12".
    static SortMark mark(const QString& sql, int position);

    // The statement with its last line replaced by `line` (appended when the statement has one line).
    static QString withLastLine(const QString& sql, const QString& line);
};

}  // namespace core::grid

/*
 * Checks TitleSort, which rewrites a statement's last line into an "order by" for a clicked column
 * position and reads back which sort mark a column title should show. sortedStatement replaces
 * only the final line and drops trailing blank lines, so the rest of the statement, parameters
 * included, is left as it was. mark reads that final line: "order by N" is ascending, "order by N
 * descending" is descending, and any other column gets no mark.
 */
#include "core/grid/TitleSort.h"

#include <gtest/gtest.h>

using core::grid::SortMark;
using core::grid::TitleSort;

namespace {

const QString kStatement = QStringLiteral("select ID, NAME from T\nwhere NAME starting with :NAME\n order by 1, 2");

TEST(TitleSortTest, RepeatedClicksOnOneTitleAlternateAscendingAndDescending)
{
    // First click on column 2: the old " order by 1, 2" line, leading space and all, is replaced
    // by "order by 2".
    const QString first = TitleSort::sortedStatement(kStatement, 2);
    EXPECT_EQ(first, QStringLiteral("select ID, NAME from T\nwhere NAME starting with :NAME\norder by 2"));
    const QString second = TitleSort::sortedStatement(first, 2);
    EXPECT_EQ(second, QStringLiteral("select ID, NAME from T\nwhere NAME starting with :NAME\norder by 2 descending"));
    const QString third = TitleSort::sortedStatement(second, 2);
    // A third click on the same column is ascending again, so repeated clicks toggle with a period
    // of two.
    EXPECT_EQ(third, first);
    // Another title starts ascending again.
    EXPECT_EQ(TitleSort::sortedStatement(second, 1),
              QStringLiteral("select ID, NAME from T\nwhere NAME starting with :NAME\norder by 1"));
}

TEST(TitleSortTest, OnlyTheLastLineChangesSoParametersStayBound)
{
    // The two trailing newlines are dropped, leaving only the two that separate the three lines.
    const QString sorted = TitleSort::sortedStatement(kStatement + QStringLiteral("\n\n"), 1);
    EXPECT_TRUE(sorted.contains(QStringLiteral(":NAME")));
    EXPECT_TRUE(sorted.endsWith(QStringLiteral("\norder by 1")));
    EXPECT_EQ(sorted.count(u'\n'), 2);
}

TEST(TitleSortTest, MarksFollowTheLastLine)
{
    // Each lastLine is appended after a one-line select, so mark sees it as the statement's last
    // line.
    struct Case {
        const char* lastLine;
        int position;
        SortMark mark;
    } cases[] = {
        {"order by 2", 2, SortMark::Ascending},
        {"order by 2 descending", 2, SortMark::Descending},
        {"order by 2", 1, SortMark::None},
        {"order by 12", 1, SortMark::None},  // column 1 is not column 12
        {"order by 12 descending", 12, SortMark::Descending},
        {"order by 3 desc, 4 desc, 5, 7, 2 desc", 3, SortMark::Ascending},  // only " descending" marks descending
        {"order by 3 desc, 4 desc, 5, 7, 2 desc", 4, SortMark::None},
        {"ORDER BY 5", 5, SortMark::Ascending},
    };
    for (const Case& c : cases) {
        const QString sql = QStringLiteral("select * from T\n") + QString::fromLatin1(c.lastLine);
        EXPECT_EQ(TitleSort::mark(sql, c.position), c.mark) << c.lastLine << " / " << c.position;
    }
}

}  // namespace

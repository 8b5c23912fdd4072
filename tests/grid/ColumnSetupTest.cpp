/*
 * Checks setupGridColumns, which turns entries of the form "caption" or "caption=width" into grid
 * columns by looking each caption up in a FieldCaptionList, whose captions and field names sit at
 * the same positions.
 */
#include "core/grid/ColumnSetup.h"

#include <gtest/gtest.h>

using core::grid::FieldCaptionList;
using core::grid::setupGridColumns;

namespace {

FieldCaptionList captions()
{
    // Captions and field names are parallel lists, so "Фамилия" maps to FAM.
    return {{QStringLiteral("Дата рождения"), QStringLiteral("Фамилия"), QStringLiteral("СНИЛС")},
            {QStringLiteral("DR"), QStringLiteral("FAM"), QStringLiteral("SS")}};
}

TEST(SetupGridColumnsTest, SkipsUnknownCaptionsAndLimitsColumnsWithoutWidthTo150)
{
    // An entry without "=" gets width -1 and narrowDefaultTo 150, "СНИЛС=95" sets 95 with no
    // narrowing, and unknown captions are left out, so three of the five entries survive.
    const auto columns = setupGridColumns(
        {QStringLiteral("Фамилия"), QStringLiteral("Отчество"), QStringLiteral("СНИЛС=95"),
         QStringLiteral("Нет такого=40"), QStringLiteral("Дата рождения=широкая")},
        captions());
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[0].field, QStringLiteral("FAM"));
    EXPECT_EQ(columns[0].title, QStringLiteral("Фамилия"));
    EXPECT_EQ(columns[0].width, -1);
    EXPECT_EQ(columns[0].narrowDefaultTo, 150);
    EXPECT_EQ(columns[1].field, QStringLiteral("SS"));
    EXPECT_EQ(columns[1].width, 95);
    EXPECT_EQ(columns[1].narrowDefaultTo, 0);
    // A width that is not a number leaves the default width, and "=" means no narrowing.
    EXPECT_EQ(columns[2].field, QStringLiteral("DR"));
    EXPECT_EQ(columns[2].width, -1);
    EXPECT_EQ(columns[2].narrowDefaultTo, 0);
}

TEST(SetupGridColumnsTest, AnEmptyListClearsTheColumns)
{
    EXPECT_TRUE(setupGridColumns({}, captions()).isEmpty());
    EXPECT_TRUE(setupGridColumns({QStringLiteral("фамилия")}, captions()).isEmpty());  // captions match exactly
}

}  // namespace

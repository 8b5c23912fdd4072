/*
 * Tests simulate::parseCoordinatorOptions, which turns coordinator arguments into options or
 * returns nothing and fills in an error text. It also tests the replayCommand that the parsed
 * options produce.
 */
#include "CoordinatorOptions.h"

#include <gtest/gtest.h>

namespace {

class WrongRunCommandTest : public ::testing::TestWithParam<const char*> {};

TEST_P(WrongRunCommandTest, IsAUsageErrorThatSaysWhy)
{
    QString error;
    // SkipEmptyParts makes the "" case an empty argument list instead of a list with one empty
    // string.
    const QStringList arguments = QString::fromLatin1(GetParam()).split(u' ', Qt::SkipEmptyParts);
    EXPECT_FALSE(simulate::parseCoordinatorOptions(arguments, error).has_value()) << GetParam();
    EXPECT_FALSE(error.isEmpty()) << GetParam();
}

// Each string is split on spaces into arguments. Every case must be refused with a non-empty
// reason: missing or malformed values, zero counts, --days with --year, month 13 and an unaccepted
// --verbose.
INSTANTIATE_TEST_SUITE_P(Coordinator, WrongRunCommandTest,
                         ::testing::Values("", "--days 5 --year", "--days", "--days five", "--days -1",
                                           "--days 0", "--workstations 0 --days 3", "--year --year-start 2027-13-01",
                                           "--days 3 --seed x", "--days 3 --verbose"));

TEST(CoordinatorOptionsTest, SoloDaysByDefaultOnlyForTheYear)
{
    QString error;
    const auto year = simulate::parseCoordinatorOptions({QStringLiteral("--year")}, error);
    ASSERT_TRUE(year.has_value()) << error.toStdString();
    // --year without --solo-days gives 2 solo days, while --days gives 0, and the workstation
    // count defaults to 10.
    EXPECT_EQ(year->soloDays, 2);
    const auto month = simulate::parseCoordinatorOptions({QStringLiteral("--days"), QStringLiteral("21")}, error);
    ASSERT_TRUE(month.has_value()) << error.toStdString();
    EXPECT_EQ(month->soloDays, 0);
    EXPECT_EQ(month->workstations, 10);
}

// The printed command reaches the day of a violation again: solo days first, then the others.
TEST(CoordinatorOptionsTest, TheReplayCommandCountsSoloDaysFirst)
{
    QString error;
    const auto options = simulate::parseCoordinatorOptions(
        QString::fromLatin1("--year --solo-days 2 --seed 99 --workstations 4").split(u' '), error);
    ASSERT_TRUE(options.has_value()) << error.toStdString();
    // Day 1 falls within the two solo days, so no regular days are needed. Day 10 is the 2 solo
    // days plus 10 - 2 = 8 regular days.
    EXPECT_TRUE(options->replayCommand(1).contains(QStringLiteral("--days 0 --solo-days 1 ")));
    const QString later = options->replayCommand(10);
    EXPECT_TRUE(later.contains(QStringLiteral("--days 8 --solo-days 2 "))) << later.toStdString();
    EXPECT_TRUE(later.contains(QStringLiteral("--seed 99 "))) << later.toStdString();
    EXPECT_TRUE(later.contains(QStringLiteral("--workstations 4 "))) << later.toStdString();
}

}  // namespace

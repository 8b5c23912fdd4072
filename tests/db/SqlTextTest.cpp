/*
 * Covers three pieces of the db layer, each with text in and exact text out. toPositional turns
 * :name parameters into ? markers and lists the names in upper case, leaving colons inside string
 * literals, quoted identifiers and comments alone. splitScript cuts a script into statements at
 * the current terminator, follows SET TERM and drops comments and COMMIT. Numeric parses and
 * formats decimal text and rounds half away from zero.
 */
#include "db/Numeric.h"
#include "db/Script.h"
#include "db/SqlText.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

// expected is the SQL after the rewrite; names has one entry per ? marker in order of appearance,
// so a name used twice is listed twice.
struct PositionalCase {
    const char* name;
    const char* sql;
    const char* expected;
    QStringList names;
};

class PositionalTest : public ::testing::TestWithParam<PositionalCase> {};

TEST_P(PositionalTest, TurnsNamesIntoMarkers)
{
    const auto& c = GetParam();
    const auto result = db::toPositional(QString::fromUtf8(c.sql));
    EXPECT_EQ(result.sql, QString::fromUtf8(c.expected));
    EXPECT_EQ(result.names, c.names);
}

// :ltype and :LTYPE both come back as LTYPE, so names are compared without case; the '10:20' in
// the time literal is not a parameter, which leaves the list empty.
INSTANTIATE_TEST_SUITE_P(
    Sql, PositionalTest,
    ::testing::Values(
        PositionalCase{"NamesInAnyCase", "select * from T where ID=:ID and L=:ltype or L2=:LTYPE",
                       "select * from T where ID=? and L=? or L2=?", {"ID", "LTYPE", "LTYPE"}},
        PositionalCase{"NameInAQuote", "select ':X' from T where A = :a", "select ':X' from T where A = ?", {"A"}},
        PositionalCase{"QuotesIdentifiersAndComments", "select 'it''s :X' from \"T:Y\" -- :Z\nwhere B=:b /* :W */",
                       "select 'it''s :X' from \"T:Y\" -- :Z\nwhere B=? /* :W */", {"B"}},
        PositionalCase{"TimeLiteral", "select cast('10:20' as time) from rdb$database",
                       "select cast('10:20' as time) from rdb$database", {}}),
    testsupport::CaseName());

// Of the eight lines, the comment, COMMIT and both SET TERM lines give no statement. Inside the
// trigger the terminator is ^, so the ; after new.X = 1 stays in the body. The ; in '(';')' is
// inside a literal, and the trailing terminators are stripped from all four results.
TEST(ScriptSplit, FollowsTheTerminatorAndSkipsCommentsAndCommit)
{
    const QString script = QStringLiteral(
        "-- tables; with a semicolon in the comment\n"
        "create table A (X integer);\n"
        "insert into A values (1); /* ; */\n"
        "COMMIT;\n"
        "SET TERM ^ ;\n"
        "create trigger T for A before insert as begin new.X = 1; end^\n"
        "SET TERM ; ^\n"
        "insert into A values (';');\n");
    const QStringList statements = db::splitScript(script);
    ASSERT_EQ(statements.size(), 4);
    EXPECT_EQ(statements[0], QStringLiteral("create table A (X integer)"));
    EXPECT_EQ(statements[1], QStringLiteral("insert into A values (1)"));
    EXPECT_EQ(statements[2], QStringLiteral("create trigger T for A before insert as begin new.X = 1; end"));
    EXPECT_EQ(statements[3], QStringLiteral("insert into A values (';')"));
}

TEST(NumericValue, ParsesFormatsAndRoundsExactly)
{
    EXPECT_EQ(db::Numeric::fromString(QStringLiteral("12,5"))->rescaled(2).toString(), QStringLiteral("12.50"));
    EXPECT_EQ(db::Numeric::fromString(QStringLiteral("-0.05"))->toString(), QStringLiteral("-0.05"));
    // Numeric(-5, 2) is -0.05; taken to one decimal it rounds away from zero to -0.1, not towards
    // it to 0.0.
    EXPECT_EQ(db::Numeric(-5, 2).rescaled(1).toString(), QStringLiteral("-0.1"));  // half away from zero
    // 0.1 + 0.2 as a double lies just above 0.3; rounding to scale 2 gives 0.30.
    EXPECT_EQ(db::Numeric::fromDouble(0.1 + 0.2, 2).toString(), QStringLiteral("0.30"));
    // 1.50 plus 3 keeps the larger scale of 2, giving 4.50.
    EXPECT_EQ((db::Numeric(150, 2) + db::Numeric(3, 0)).toString(), QStringLiteral("4.50"));
    EXPECT_FALSE(db::Numeric::fromString(QStringLiteral("1.2.3")).has_value());
    EXPECT_FALSE(db::Numeric::fromString(QStringLiteral("abc")).has_value());
    // Twenty nines are refused outright, so an overflowing value gives no result instead of a
    // wrong number.
    EXPECT_FALSE(db::Numeric::fromString(QStringLiteral("99999999999999999999")).has_value());
}

}  // namespace

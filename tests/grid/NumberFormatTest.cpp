/*
 * Checks the grid's text formatting against fixed expectations: formatNumber applies a column
 * pattern to a numeric, integer, double or text value, and displayText turns a database value of a
 * given field type into the text a grid cell shows. The pattern cases run as one parameterized
 * test, each named by its name field through testsupport::CaseName. Every expectation uses a comma
 * as the decimal separator and a no-break space between thousands groups.
 */
#include "core/grid/NumberFormat.h"
#include "support/CaseName.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

using core::grid::displayText;
using core::grid::formatNumber;

namespace {

// Thousands separator that every grouped expectation is built from; an ordinary space in its place
// would not match the formatter's output.
const QString nbsp = QString(QChar(0x00A0));

// One row of the pattern table: name labels the generated test, value is passed through pattern,
// and expected is the exact text, where an empty QString means the cell is left blank.
struct PatternCase {
    const char* name;
    QVariant value;
    const char* pattern;
    QString expected;
};

class NumberPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(NumberPatternTest, FormatsLikeTheGridColumnsShowIt)
{
    const PatternCase& c = GetParam();
    // The streamed pattern and value are printed only when the comparison fails, so a failing row
    // can be told apart from the others.
    EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.pattern)), c.expected)
        << c.pattern << " " << c.value.toString().toStdString();
}

// Worked rows: Numeric(12345, 3) is expected as 12.345, which "#.##" rounds half up to "12,35".
// Numeric(-1, 3) rounds to zero and must come out blank, not "-". 0.1 + 0.2 as a double must still
// read ",3".
INSTANTIATE_TEST_SUITE_P(
    Patterns, NumberPatternTest,
    ::testing::Values(
        PatternCase{"TrailingZerosDropped", QVariant::fromValue(db::Numeric(1250, 2)), "#.##", QStringLiteral("12,5")},
        PatternCase{"ZeroQuantityStaysBlank", QVariant::fromValue(db::Numeric(0, 2)), "#.##", QString()},
        PatternCase{"NoLeadingZero", QVariant::fromValue(db::Numeric(50, 2)), "#.##", QStringLiteral(",5")},
        PatternCase{"HalfRoundsUp", QVariant::fromValue(db::Numeric(12345, 3)), "#.##", QStringLiteral("12,35")},
        PatternCase{"NegativeHalfRoundsAway", QVariant::fromValue(db::Numeric(-12345, 3)), "#.##", QStringLiteral("-12,35")},
        PatternCase{"RoundedToZeroHasNoSign", QVariant::fromValue(db::Numeric(-1, 3)), "#.##", QString()},
        PatternCase{"LeadingSpaceAndThousands", QVariant::fromValue(db::Numeric(123456789, 2)), " ,#.##",
                    " 1" + nbsp + "234" + nbsp + "567,89"},
        PatternCase{"ZeroWithFixedDecimals", QVariant::fromValue(db::Numeric(0, 0)), ",#0.00", QStringLiteral("0,00")},
        PatternCase{"NegativeThousands", QVariant::fromValue(db::Numeric(-12345, 1)), ",#0.00", "-1" + nbsp + "234,50"},
        PatternCase{"Integer", QVariant(qlonglong(1000)), ",#0.00", "1" + nbsp + "000,00"},
        PatternCase{"DoubleSum", QVariant(0.1 + 0.2), "#.##", QStringLiteral(",3")},
        PatternCase{"DoubleHalfRoundsUp", QVariant(2.675), "0.00", QStringLiteral("2,68")},
        PatternCase{"EighteenDigits", QVariant::fromValue(db::Numeric(999999999999999999, 2)), ",#.##",
                    "9" + nbsp + "999" + nbsp + "999" + nbsp + "999" + nbsp + "999" + nbsp + "999,99"},
        PatternCase{"TextAsItIs", QVariant(QStringLiteral("текст")), "#.##", QStringLiteral("текст")}),
    testsupport::CaseName());

TEST(DisplayTextTest, ShowsDatabaseValuesInTheWorkstationsFormats)
{
    using db::FieldType;
    EXPECT_EQ(displayText(QVariant(), FieldType::Text), QString());
    EXPECT_EQ(displayText(QDate(2024, 2, 29), FieldType::Date), QStringLiteral("29.02.2024"));
    EXPECT_EQ(displayText(QDateTime(QDate(2024, 2, 29), QTime(7, 5, 3)), FieldType::Timestamp),
              QStringLiteral("29.02.2024 07:05:03"));
    // A timestamp whose time is midnight is expected without its time part, as a plain date.
    EXPECT_EQ(displayText(QDateTime(QDate(2024, 2, 29), QTime(0, 0)), FieldType::Timestamp),
              QStringLiteral("29.02.2024"));
    EXPECT_EQ(displayText(QVariant::fromValue(db::Numeric(1250, 2)), FieldType::Numeric), QStringLiteral("12,5"));
    // Trailing zeros are dropped down to the integer, so 12.00 shows as "12" with no comma.
    EXPECT_EQ(displayText(QVariant::fromValue(db::Numeric(1200, 2)), FieldType::Numeric), QStringLiteral("12"));
    EXPECT_EQ(displayText(QVariant(qlonglong(-7)), FieldType::Integer), QStringLiteral("-7"));
    // A 32-bit FLOAT column's 0.1 is 0.100000001490116 as a double: shown as the 0.1 it holds.
    EXPECT_EQ(displayText(QVariant(static_cast<double>(0.1f)), FieldType::Float), QStringLiteral("0,1"));
    EXPECT_EQ(displayText(QVariant(0.1), FieldType::Float), QStringLiteral("0,1"));
    // A binary blob shows only a placeholder and none of its bytes.
    EXPECT_EQ(displayText(QVariant(QByteArray("\x01\x02")), FieldType::BinaryBlob), QStringLiteral("(BLOB)"));
    // In a text blob the CR LF pair is expected as two spaces, and a 150-character blob is cut to
    // 100 characters; a plain Text field keeps its line breaks.
    EXPECT_EQ(displayText(QStringLiteral("а\r\nб"), FieldType::TextBlob), QStringLiteral("а  б"));
    EXPECT_EQ(displayText(QString(150, u'ж'), FieldType::TextBlob).size(), 100);
    EXPECT_EQ(displayText(QStringLiteral("а\r\nб"), FieldType::Text), QStringLiteral("а\r\nб"));
}

}  // namespace

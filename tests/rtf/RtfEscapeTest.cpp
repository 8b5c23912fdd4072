/*
 * Checks the RTF escapers and the way the template writer formats field values. The table cases
 * show where rtfTemplateText and rtfValueText differ: code-page letters become hex escapes in the
 * template form and raw bytes in the value form, and a value starting with a backslash passes
 * through as RTF. rtfValueBytes is checked on blob bytes, and fieldText on each kind of value.
 */
#include "reports/RtfEscape.h"
#include "reports/RtfTemplateWriter.h"
#include "db/Numeric.h"
#include "support/CaseName.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace reports;

namespace {

struct EscapeCase {
    const char* name;
    QString text;
    QByteArray asTemplate;
    QByteArray asValue;
};

// Google Test prints a parameter with this when a case fails, so only the case name appears and
// not the raw bytes.
void PrintTo(const EscapeCase& escape, std::ostream* out)
{
    *out << escape.name;
}

class RtfEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

// Both escapers get the same text, so each case shows where the two agree or differ.
TEST_P(RtfEscapeTest, TemplateAndValueRules)
{
    EXPECT_EQ(rtfTemplateText(GetParam().text), GetParam().asTemplate);
    EXPECT_EQ(rtfValueText(GetParam().text), GetParam().asValue);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RtfEscapeTest,
    ::testing::Values(
        EscapeCase{"Latin", QStringLiteral("Total 5%"), "Total 5%", "Total 5%"},
        EscapeCase{"CyrillicLetters", QStringLiteral("АяЁё"), "\\'c0\\'ff\\'a8\\'b8", "\xc0\xff\xa8\xb8"},
        EscapeCase{"NumeroSignAlwaysHex", QStringLiteral("№ 5"), "\\'b9 5", "\\'b9 5"},
        EscapeCase{"BracesAndBackslashInside", QStringLiteral("a{b}c\\d"), "a\\{b\\}c\\\\d", "a\\{b\\}c\\\\d"},
        EscapeCase{"LineBreaks", QStringLiteral("a\r\nb\nc"), "a\\par \rbc", "a\\par \rbc"},
        // Other upper-half bytes (guillemets, dashes) stay bytes in both.
        EscapeCase{"OtherUpperHalf", QStringLiteral("«—»"), "\xab\x97\xbb", "\xab\x97\xbb"},
        EscapeCase{"LeadingBackslashValueIsRtf", QStringLiteral("\\b Жирный {x}"), "\\\\b \\'c6\\'e8\\'f0\\'ed\\'fb\\'e9 \\{x\\}",
                   "\\b \xc6\xe8\xf0\xed\xfb\xe9 {x}"},
        // Nothing is lost for a character the code page lacks.
        EscapeCase{"OutsideTheCodePage", QStringLiteral("α"), "\\u945?", "\\u945?"}),
    testsupport::CaseName());

// Blob bytes are copied unchanged except for braces, line breaks and the byte that the № case
// escapes. As the second check shows, a leading backslash leaves the bytes as RTF.
TEST(RtfValueBytesTest, BlobTextKeepsItsBytesAndEscapesBraces)
{
    EXPECT_EQ(rtfValueBytes("\xcf\xf0\xe8\xf7\xe8\xed\xe0 {1}\r\n\xb9"), "\xcf\xf0\xe8\xf7\xe8\xed\xe0 \\{1\\}\\par \r\\'b9");
    EXPECT_EQ(rtfValueBytes("\\b x"), "\\b x");
}

TEST(RtfFieldTextTest, ValuesAsTheWorkstationWritesThem)
{
    // Called before any Numeric is wrapped in a QVariant below.
    db::registerNumericType();
    EXPECT_EQ(RtfTemplateWriter::fieldText(QVariant()), QString());
    // 550 at scale 2 is 5.50, written with a decimal comma and without the trailing zero.
    EXPECT_EQ(RtfTemplateWriter::fieldText(QVariant::fromValue(db::Numeric(550, 2))), QStringLiteral("5,5"));
    EXPECT_EQ(RtfTemplateWriter::fieldText(QVariant(qlonglong(2103))), QStringLiteral("2103"));
    EXPECT_EQ(RtfTemplateWriter::fieldText(QDate(2027, 1, 2)), QStringLiteral("02.01.2027"));
    EXPECT_EQ(RtfTemplateWriter::fieldText(QDateTime(QDate(2027, 1, 2), QTime(9, 5, 7))), QStringLiteral("02.01.2027 09:05:07"));
    // A time of exactly midnight drops the time part.
    EXPECT_EQ(RtfTemplateWriter::fieldText(QDateTime(QDate(2027, 1, 2), QTime(0, 0))), QStringLiteral("02.01.2027"));
    // A byte array is turned into text through the code page rather than written as bytes.
    EXPECT_EQ(RtfTemplateWriter::fieldText(QByteArray("\xc4\xe0")), QStringLiteral("Да"));
    const QString longText(300, QLatin1Char('x'));
    EXPECT_EQ(RtfTemplateWriter::fieldText(longText), longText);  // never cut
}

}  // namespace

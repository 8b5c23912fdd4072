/*
 * Unit tests for the parts that build a register upload, all called directly with no database.
 * They cover how one value is written for each PayloadFormat, the SOAP document RegisterPayload
 * frames around its records, the filter that removes characters XML cannot carry, the check that
 * an upload choice has something to send, and the caption counting waiting schemes and files. Each
 * parameterised suite takes its cases from a small struct whose name field becomes the test name
 * through CaseName.
 */
#include "db/Numeric.h"
#include "exchange/RegisterPayload.h"
#include "exchange/RegisterUploadChoice.h"
#include "exchange/XmlCharacters.h"
#include "support/CaseName.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

using exchange::PayloadFormat;

struct ValueCase {
    const char* name;
    QVariant value;
    PayloadFormat format;
    QString expected;
};

class PayloadValueTest : public ::testing::TestWithParam<ValueCase> {};

// The English locale is set around the call and the C locale restored afterwards, so the expected
// texts cannot depend on the locale.
TEST_P(PayloadValueTest, WritesTheValueAsTheDepartmentReadsIt)
{
    // The workstation's locale must not change what is sent.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const ValueCase& c = GetParam();
    // "01&02" is the institution code given to every case; only the Institution format uses it.
    EXPECT_EQ(exchange::payloadText(c.value, c.format, QStringLiteral("01&02")), c.expected);
    QLocale::setDefault(QLocale::c());
}

// A null value gives "=null=" for NullableText, Decimal and Base64 but an empty string for Text
// and AsIs. Dates use dd.MM.yyyy. Numeric(250, 2) is written shortest as 2.5 and Numeric(1500, 2)
// as 15. Text is XML-escaped. Institution ignores the value "other" and writes the escaped code
// "01&amp;02".
INSTANTIATE_TEST_SUITE_P(
    Cases, PayloadValueTest,
    ::testing::Values(
        ValueCase{"DateInTheFixedForm", QDate(2026, 3, 9), PayloadFormat::NullableText, QStringLiteral("09.03.2026")},
        ValueCase{"NullDate", QVariant(), PayloadFormat::NullableText, QStringLiteral("=null=")},
        ValueCase{"NullKeyIsEmpty", QVariant(), PayloadFormat::Text, QString()},
        ValueCase{"TextEscaped", QStringLiteral("\"А\" & <Б>"), PayloadFormat::NullableText,
                  QStringLiteral("&quot;А&quot; &amp; &lt;Б&gt;")},
        ValueCase{"IntegerAsNumber", QVariant(qlonglong(900001)), PayloadFormat::Text, QStringLiteral("900001")},
        ValueCase{"DecimalShortest", QVariant::fromValue(db::Numeric(250, 2)), PayloadFormat::Decimal,
                  QStringLiteral("2.5")},
        ValueCase{"WholeDecimal", QVariant::fromValue(db::Numeric(1500, 2)), PayloadFormat::Decimal,
                  QStringLiteral("15")},
        ValueCase{"NullDecimal", QVariant(), PayloadFormat::Decimal, QStringLiteral("=null=")},
        ValueCase{"AsIsEmptyWhenNull", QVariant(), PayloadFormat::AsIs, QString()},
        ValueCase{"AsIsValue", QVariant(qlonglong(2)), PayloadFormat::AsIs, QStringLiteral("2")},
        ValueCase{"FilesInBase64", QByteArray("\x00\x01zip", 5), PayloadFormat::Base64, QStringLiteral("AAF6aXA=")},
        ValueCase{"NoFiles", QVariant(), PayloadFormat::Base64, QStringLiteral("=null=")},
        ValueCase{"InstitutionNotTheRows", QStringLiteral("other"), PayloadFormat::Institution,
                  QStringLiteral("01&amp;02")}),
    testsupport::CaseName());

// Each element starts on its own line with \r\n and one more tab per level; take() returns the
// document as UTF-8 bytes and empties the payload.
TEST(RegisterPayloadTest, DocumentFramesEachRecordOnItsOwnLines)
{
    exchange::RegisterPayload payload;
    payload.beginRecord(QStringLiteral("WREG_PEOPLE"));
    payload.addField(QStringLiteral("IDP"), QStringLiteral("1"));
    payload.addField(QStringLiteral("FAM"), QStringLiteral("Ёлкин"));
    payload.endRecord();

    EXPECT_EQ(payload.take(), QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                             "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                             "\r\n\t<soap:Body>\r\n\t\t<WREG_PEOPLE>\r\n\t\t\t<IDP>1</IDP>"
                                             "\r\n\t\t\t<FAM>Ёлкин</FAM>\r\n\t\t</WREG_PEOPLE>"
                                             "\r\n\t</soap:Body>\r\n</soap:Envelope>")
                                  .toUtf8());
    EXPECT_TRUE(payload.isEmpty());  // the next batch starts afresh
}

struct XmlTextCase {
    const char* name;
    QString text;
    QString expected;
};

// Checks only the filter; the escaping of & and < is left to payloadText, so they pass through
// here untouched.
class XmlAllowedTextTest : public ::testing::TestWithParam<XmlTextCase> {};

TEST_P(XmlAllowedTextTest, KeepsOnlyWhatXmlAllows)
{
    EXPECT_EQ(exchange::xmlAllowedText(GetParam().text), GetParam().expected);
}

// Tab, CR and LF stay, while other control characters, NUL included, are dropped; vertical tab and
// form feed become a space so the words stay apart. U+FFFE, U+FFFF and unpaired surrogates are
// removed, but a valid surrogate pair is kept whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlAllowedTextTest,
    ::testing::Values(
        XmlTextCase{"PlainTextAsItIs", QStringLiteral("Ёлкин & <Сын>"), QStringLiteral("Ёлкин & <Сын>")},
        XmlTextCase{"TabAndLineBreaksKept", QStringLiteral("a\tb\r\nc"), QStringLiteral("a\tb\r\nc")},
        XmlTextCase{"ControlCharactersLeftOut", QStringLiteral("ИВА\u0001НОВ\u001F\u0000"), QStringLiteral("ИВАНОВ")},
        XmlTextCase{"VerticalTabAndFormFeedSeparate", QStringLiteral("ИВАНОВ\u000BПЁТР\u000CИВАНОВИЧ"),
                    QStringLiteral("ИВАНОВ ПЁТР ИВАНОВИЧ")},
        XmlTextCase{"NonCharactersLeftOut", QString(QChar(0xFFFE)) + u'x' + QChar(0xFFFF), QStringLiteral("x")},
        XmlTextCase{"LoneSurrogatesLeftOut", QString(QChar(0xD800)) + u'a' + QChar(0xDC00), QStringLiteral("a")},
        XmlTextCase{"SurrogatePairKept", QString::fromUcs4(U"\U0001F600"), QString::fromUcs4(U"\U0001F600")}),
    testsupport::CaseName());

TEST(RegisterPayloadTest, DocumentCarriesNoCharacterXmlForbids)
{
    exchange::RegisterPayload payload;
    payload.beginRecord(QStringLiteral("WREG_PEOPLE"));
    payload.addField(QStringLiteral("FAM"), QStringLiteral("ИВА\u0001НОВ\u000BПЁТР"));
    payload.endRecord();

    EXPECT_TRUE(payload.take().contains(QStringLiteral("<FAM>ИВАНОВ ПЁТР</FAM>").toUtf8()));
}

struct ChoiceCase {
    const char* name;
    bool data;
    bool files;
    bool persons;
    bool schemes;
    bool refused;
};

class UploadChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

// categories and presences are forced false, so only the four fields from the case decide.
TEST_P(UploadChoiceTest, RefusesAChoiceWithNothingToSend)
{
    const ChoiceCase& c = GetParam();
    exchange::RegisterUploadOptions options;
    options.data = c.data;
    options.files = c.files;
    options.persons = c.persons;
    options.categories = options.presences = false;
    options.schemes = c.schemes;
    const std::optional<QString> error = exchange::uploadChoiceError(options);
    EXPECT_EQ(error.has_value(), c.refused);
    if (error) {
        EXPECT_EQ(*error, QStringLiteral("Укажите информацию для выгрузки!"));
    }
}

// An upload needs data or files and at least one kind, persons or schemes, and files are allowed
// only with schemes; so data with persons and files with schemes pass, while no data or files, no
// kind, or files without schemes are refused.
INSTANTIATE_TEST_SUITE_P(Cases, UploadChoiceTest,
                         ::testing::Values(ChoiceCase{"DataOfPersons", true, false, true, false, false},
                                           ChoiceCase{"FilesOfSchemes", false, true, false, true, false},
                                           ChoiceCase{"NeitherDataNorFiles", false, false, true, true, true},
                                           ChoiceCase{"NoKind", true, true, false, false, true},
                                           ChoiceCase{"FilesWithoutSchemes", true, true, true, false, true}),
                         testsupport::CaseName());

struct CaptionCase {
    const char* name;
    qint64 schemes;
    qint64 files;
    QString expected;
};

class SchemesCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(SchemesCaptionTest, NamesTheSchemesAndFilesWaiting)
{
    exchange::RegisterUploadCounts counts;
    counts.schemes = GetParam().schemes;
    counts.files = GetParam().files;
    EXPECT_EQ(exchange::schemesCaption(counts), GetParam().expected);
}

// Both counts zero give the bare caption; the schemes count follows ": ", and the files part keeps
// its two leading spaces even when the schemes count is omitted.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchemesCaptionTest,
    ::testing::Values(CaptionCase{"Nothing", 0, 0, QStringLiteral("Записи о схемах лечения")},
                      CaptionCase{"SchemesOnly", 5, 0, QStringLiteral("Записи о схемах лечения: 5")},
                      CaptionCase{"FilesOnly", 0, 3, QStringLiteral("Записи о схемах лечения:  с файлами 3")},
                      CaptionCase{"Both", 5, 3, QStringLiteral("Записи о схемах лечения: 5,  с файлами 3")}),
    testsupport::CaseName());

}  // namespace

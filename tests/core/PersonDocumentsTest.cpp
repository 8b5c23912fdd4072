/*
 * Table-driven checks of the personal document validators: the SNILS control number, the
 * sixteen-digit policy number, the birth certificate's series, number and issue date, and the
 * combined check that reports the first problem it meets. Each case struct holds a name, the input
 * and the expected outcome, and each parameterised test compares the validator's answer with it.
 */
#include "core/PersonDocuments.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

struct SnilsCase {
    const char* name;
    const char* text;
    bool valid;
};

class SnilsTest : public ::testing::TestWithParam<SnilsCase> {};

// With weights 9 down to 1, the first nine digits of 133-202-069 give 9+24+21+12+0+8+0+12+9 = 95,
// which must equal the last two digits; sums of 100 and 101 need 00, and 102 needs 01 as 102 mod
// 101. Separators are ignored, and ten or twelve digits fail.
TEST_P(SnilsTest, ChecksTheControlNumber)
{
    // The input is streamed so a failing case shows which text it was.
    EXPECT_EQ(isValidSnils(QString::fromUtf8(GetParam().text)), GetParam().valid) << GetParam().text;
}

// The first nine digits below give the weighted sums 95, 100, 101 and 102.
INSTANTIATE_TEST_SUITE_P(Cases, SnilsTest, ::testing::Values(
    SnilsCase{"Sum95IsItself", "133-202-069 95", true},
    SnilsCase{"Sum95Wrong", "133-202-069 96", false},
    SnilsCase{"Sum100CountsAsZero", "050-234-316 00", true},
    SnilsCase{"TwelveDigits", "050-234-316 100", false},
    SnilsCase{"Sum101CountsAsZero", "016-103-396 00", true},   // 101 mod 101
    SnilsCase{"Sum101Wrong", "016-103-396 01", false},
    SnilsCase{"Sum102CountsAsOne", "700-201-621 01", true},    // 102 mod 101
    SnilsCase{"WithoutSeparators", "70020162101", true},
    SnilsCase{"TenDigits", "700-201-621 0", false},
    SnilsCase{"Empty", "", false}),
    testsupport::CaseName());

struct PolicyCase {
    const char* name;
    const char* text;
    bool valid;
};

class PolicyTest : public ::testing::TestWithParam<PolicyCase> {};

// The cases pair a right and a wrong last digit over the same first fifteen; spaces are ignored,
// while fifteen digits or letters fail.
TEST_P(PolicyTest, ChecksTheSixteenthDigit)
{
    EXPECT_EQ(isValidPolicyNumber(QString::fromUtf8(GetParam().text)), GetParam().valid) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, PolicyTest, ::testing::Values(
    PolicyCase{"Right7700000000000008", "7700000000000008", true},
    PolicyCase{"Wrong7700000000000007", "7700000000000007", false},
    PolicyCase{"Right1234567890123452", "1234567890123452", true},
    PolicyCase{"SpacesDoNotMatter", "1234 5678 9012 3452", true},
    PolicyCase{"Right5000000000000017", "5000000000000017", true},
    PolicyCase{"Wrong5000000000000010", "5000000000000010", false},
    PolicyCase{"FifteenDigits", "123456789012345", false},
    PolicyCase{"Letters", "abcdefghijklmnop", false}),
    testsupport::CaseName());

struct CertificateCase {
    const char* name;
    const char* series;
    const char* number;
    QDate issued;
    bool valid;
};

class BirthCertificateTest : public ::testing::TestWithParam<CertificateCase> {};

// Every case uses the same birth date: the issue date may not precede it, may fall exactly 150
// years after it but not a day later, and must be given. The series is upper-cased first and needs
// a hyphen followed by two Cyrillic letters, Ё included; five characters before the hyphen fail,
// and the number must be six digits.
TEST_P(BirthCertificateTest, ChecksSeriesNumberAndDates)
{
    const CertificateCase& c = GetParam();
    EXPECT_EQ(isValidBirthCertificate(QString::fromUtf8(c.series), QString::fromUtf8(c.number), QDate(2010, 5, 1), c.issued),
              c.valid)
        << c.series << " " << c.number;
}

INSTANTIATE_TEST_SUITE_P(Cases, BirthCertificateTest, ::testing::Values(
    CertificateCase{"Right", "IV-АБ", "123456", QDate(2010, 5, 20), true},
    CertificateCase{"LowerCaseNormalised", "iv-аб", "123456", QDate(2010, 5, 20), true},
    CertificateCase{"LettersWithYo", "XX-ЖЁ", "123456", QDate(2010, 5, 20), true},
    CertificateCase{"CyrillicLookAlikes", "ЛУ-ЯЯ", "123456", QDate(2010, 5, 20), true},
    CertificateCase{"OneLetterAfterTheHyphen", "IV-А", "123456", QDate(2010, 5, 20), false},
    CertificateCase{"FiveBeforeTheHyphen", "XVIII-АБ", "123456", QDate(2010, 5, 20), false},
    CertificateCase{"NoHyphen", "IVАБ", "123456", QDate(2010, 5, 20), false},
    CertificateCase{"LatinLettersAfterTheHyphen", "IV-AB", "123456", QDate(2010, 5, 20), false},
    CertificateCase{"FiveDigitNumber", "IV-АБ", "12345", QDate(2010, 5, 20), false},
    CertificateCase{"LetterInTheNumber", "IV-АБ", "12345A", QDate(2010, 5, 20), false},
    CertificateCase{"IssuedBeforeBirth", "IV-АБ", "123456", QDate(2010, 4, 30), false},
    CertificateCase{"IssuedAtExactly150Years", "IV-АБ", "123456", QDate(2160, 5, 1), true},
    CertificateCase{"IssuedAfter150Years", "IV-АБ", "123456", QDate(2160, 5, 2), false},
    CertificateCase{"NoIssueDate", "IV-АБ", "123456", QDate(), false}),
    testsupport::CaseName());

struct DocumentsCase {
    const char* name;
    const char* snils;
    const char* policy;
    const char* series;
    const char* number;
    bool ok;
    const char* message;
};

class PersonDocumentsTest : public ::testing::TestWithParam<DocumentsCase> {};

// The cases show the order: a wrong SNILS is reported even beside a right policy; an all-zero
// SNILS counts as absent, so the policy is checked next; underscore input masks also count as
// absent; when every field is zeros, no document is found at all.
TEST_P(PersonDocumentsTest, GivesTheFirstProblemOrPasses)
{
    const DocumentsCase& c = GetParam();
    const CheckResult result = checkPersonDocuments(QString::fromUtf8(c.snils), QString::fromUtf8(c.policy),
                                                    QString::fromUtf8(c.series), QString::fromUtf8(c.number),
                                                    QDate(2010, 5, 1), QDate(2010, 5, 20));
    EXPECT_EQ(result.ok, c.ok);
    // Passing cases carry an empty message.
    EXPECT_EQ(result.message, QString::fromUtf8(c.message));
}

INSTANTIATE_TEST_SUITE_P(Cases, PersonDocumentsTest, ::testing::Values(
    DocumentsCase{"SnilsAlone", "133-202-069 95", "", "", "", true, ""},
    DocumentsCase{"PolicyAlone", "", "7700000000000008", "", "", true, ""},
    DocumentsCase{"EmptyMasksAndACertificate", "___-___-___ __", "________________", "IV-АБ", "123456", true, ""},
    DocumentsCase{"WrongSnilsBeforeARightPolicy", "133-202-069 96", "7700000000000008", "", "", false,
                  "Неверный СНИЛС '133-202-069 96'. Укажите верный номер СНИЛС, номер постоянного полиса или "
                  "свидетельства о рождении."},
    DocumentsCase{"ZeroSnilsAndAWrongPolicy", "000-000-000 00", "7700000000000007", "", "", false,
                  "Неверный Полис '7700000000000007'. Укажите верный номер СНИЛС, номер постоянного полиса или "
                  "свидетельства о рождении."},
    DocumentsCase{"WrongCertificate", "", "", "IV-А", "123456", false,
                  "Неверное свидетельство о рождении 'IV-А 123456'. Укажите верный номер СНИЛС, номер постоянного "
                  "полиса или свидетельства о рождении."},
    DocumentsCase{"OnlyZeros", "00000000000", "0000000000000000", "0000", "000000", false,
                  "Отсутвует документ. Укажите верный номер СНИЛС, номер постоянного полиса или свидетельства о "
                  "рождении."}),
    testsupport::CaseName());

}  // namespace

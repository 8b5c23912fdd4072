#include "core/PersonDocuments.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

struct SnilsCase {
    const char* text;
    bool valid;
};

class SnilsTest : public ::testing::TestWithParam<SnilsCase> {};

TEST_P(SnilsTest, ChecksTheControlNumber)
{
    EXPECT_EQ(isValidSnils(QString::fromUtf8(GetParam().text)), GetParam().valid) << GetParam().text;
}

// The first nine digits below give the weighted sums 95, 100, 101 and 102.
INSTANTIATE_TEST_SUITE_P(Cases, SnilsTest, ::testing::Values(
    SnilsCase{"133-202-069 95", true},   // sum 95: the sum itself
    SnilsCase{"133-202-069 96", false},
    SnilsCase{"050-234-316 00", true},   // sum 100 counts as 00
    SnilsCase{"050-234-316 100", false}, // twelve digits
    SnilsCase{"016-103-396 00", true},   // sum 101: 101 mod 101
    SnilsCase{"016-103-396 01", false},
    SnilsCase{"700-201-621 01", true},   // sum 102: 102 mod 101
    SnilsCase{"70020162101", true},      // separators do not matter
    SnilsCase{"700-201-621 0", false},
    SnilsCase{"", false}));

struct PolicyCase {
    const char* text;
    bool valid;
};

class PolicyTest : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(PolicyTest, ChecksTheSixteenthDigit)
{
    EXPECT_EQ(isValidPolicyNumber(QString::fromUtf8(GetParam().text)), GetParam().valid) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, PolicyTest, ::testing::Values(
    PolicyCase{"7700000000000008", true},
    PolicyCase{"7700000000000007", false},
    PolicyCase{"1234567890123452", true},
    PolicyCase{"1234 5678 9012 3452", true},
    PolicyCase{"5000000000000017", true},
    PolicyCase{"5000000000000010", false},
    PolicyCase{"123456789012345", false},
    PolicyCase{"abcdefghijklmnop", false}));

struct CertificateCase {
    const char* series;
    const char* number;
    QDate issued;
    bool valid;
};

class BirthCertificateTest : public ::testing::TestWithParam<CertificateCase> {};

TEST_P(BirthCertificateTest, ChecksSeriesNumberAndDates)
{
    const CertificateCase& c = GetParam();
    EXPECT_EQ(isValidBirthCertificate(QString::fromUtf8(c.series), QString::fromUtf8(c.number), QDate(2010, 5, 1), c.issued),
              c.valid)
        << c.series << " " << c.number;
}

INSTANTIATE_TEST_SUITE_P(Cases, BirthCertificateTest, ::testing::Values(
    CertificateCase{"IV-АБ", "123456", QDate(2010, 5, 20), true},
    CertificateCase{"iv-аб", "123456", QDate(2010, 5, 20), true},       // normalised to upper case
    CertificateCase{"XX-ЖЁ", "123456", QDate(2010, 5, 20), true},
    CertificateCase{"ЛУ-ЯЯ", "123456", QDate(2010, 5, 20), true},       // Cyrillic look-alikes
    CertificateCase{"IV-А", "123456", QDate(2010, 5, 20), false},       // one letter after the hyphen
    CertificateCase{"XVIII-АБ", "123456", QDate(2010, 5, 20), false},   // five before it
    CertificateCase{"IVАБ", "123456", QDate(2010, 5, 20), false},       // no hyphen
    CertificateCase{"IV-AB", "123456", QDate(2010, 5, 20), false},      // Latin letters after it
    CertificateCase{"IV-АБ", "12345", QDate(2010, 5, 20), false},
    CertificateCase{"IV-АБ", "12345A", QDate(2010, 5, 20), false},
    CertificateCase{"IV-АБ", "123456", QDate(2010, 4, 30), false},      // issued before birth
    CertificateCase{"IV-АБ", "123456", QDate(2160, 5, 1), true},        // exactly 150 years
    CertificateCase{"IV-АБ", "123456", QDate(2160, 5, 2), false},
    CertificateCase{"IV-АБ", "123456", QDate(), false}));

struct DocumentsCase {
    const char* snils;
    const char* policy;
    const char* series;
    const char* number;
    bool ok;
    const char* message;
};

class PersonDocumentsTest : public ::testing::TestWithParam<DocumentsCase> {};

TEST_P(PersonDocumentsTest, GivesTheFirstProblemOrPasses)
{
    const DocumentsCase& c = GetParam();
    const CheckResult result = checkPersonDocuments(QString::fromUtf8(c.snils), QString::fromUtf8(c.policy),
                                                    QString::fromUtf8(c.series), QString::fromUtf8(c.number),
                                                    QDate(2010, 5, 1), QDate(2010, 5, 20));
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.message, QString::fromUtf8(c.message));
}

INSTANTIATE_TEST_SUITE_P(Cases, PersonDocumentsTest, ::testing::Values(
    DocumentsCase{"133-202-069 95", "", "", "", true, ""},
    DocumentsCase{"", "7700000000000008", "", "", true, ""},
    DocumentsCase{"___-___-___ __", "________________", "IV-АБ", "123456", true, ""},
    DocumentsCase{"133-202-069 96", "7700000000000008", "", "", false,
                  "Неверный СНИЛС '133-202-069 96'. Укажите верный номер СНИЛС, номер постоянного полиса или "
                  "свидетельства о рождении."},
    DocumentsCase{"000-000-000 00", "7700000000000007", "", "", false,
                  "Неверный Полис '7700000000000007'. Укажите верный номер СНИЛС, номер постоянного полиса или "
                  "свидетельства о рождении."},
    DocumentsCase{"", "", "IV-А", "123456", false,
                  "Неверное свидетельство о рождении 'IV-А 123456'. Укажите верный номер СНИЛС, номер постоянного "
                  "полиса или свидетельства о рождении."},
    DocumentsCase{"00000000000", "0000000000000000", "0000", "000000", false,
                  "Отсутвует документ. Укажите верный номер СНИЛС, номер постоянного полиса или свидетельства о "
                  "рождении."}));

}  // namespace

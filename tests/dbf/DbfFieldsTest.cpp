// Values stored into fields of each type, the bytes they leave in the file and the text read back.

#include "DbfTestFiles.h"
#include "files/dbf/DbfError.h"
#include "files/dbf/DbfTable.h"
#include "support/CaseName.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using files::DbfCodePage;
using files::DbfError;
using files::DbfFieldType;
using files::DbfTable;

namespace {

// size is the whole width in the record and decimals the digits after the point, so 10 and 2 allow
// values up to 9999999.99.
struct FieldSpec {
    DbfFieldType type;
    int size;
    int decimals;
};

// A new file of one field, its code page set, positioned on a blank first record.
class OneFieldFile {
public:
    // addField must come before createTable, and the code page mark is written to the created file
    // before append. append adds the blank record that every test then fills or reads.
    OneFieldFile(FieldSpec field, DbfCodePage page)
    {
        m_dbf.setTableName(path());
        // addField takes decimals before size, the reverse of FieldSpec's order.
        m_dbf.addField(QStringLiteral("VALUE"), field.type, field.decimals, field.size);
        m_dbf.createTable();
        m_dbf.writeCodePageMark(page);
        m_dbf.append();
    }

    QString path() const { return m_dir.filePath(QStringLiteral("ONE.DBF")); }
    DbfTable& dbf() { return m_dbf; }

    // The field's bytes as they lie in the file (the record follows the 65-byte header).
    QByteArray storedBytes(int length) const { return dbftest::readFile(path()).mid(65 + 1, length); }

private:
    // The temporary folder and the file in it are removed when the object goes.
    QTemporaryDir m_dir;
    DbfTable m_dbf;
};

// stored is the field's raw bytes in the record; readBack is what fieldData returns after the file
// is closed and opened again.
struct StoreCase {
    const char* name;
    FieldSpec field;
    DbfCodePage page;
    QString input;
    QByteArray stored;
    QString readBack;
};

class DbfStore : public testing::TestWithParam<StoreCase> {};

// Writing goes through setFieldData, then post, then close, so the check sees what reached the
// disk rather than the edit buffer.
TEST_P(DbfStore, StoresTheBytesAndReadsTheTextBack)
{
    const StoreCase& c = GetParam();
    OneFieldFile file(c.field, c.page);
    file.dbf().setFieldData(1, c.input);
    file.dbf().post();
    file.dbf().close();
    // storedBytes skips the 65-byte header (32 + one 32-byte descriptor + end mark) and the
    // record's flag byte.
    EXPECT_EQ(file.storedBytes(int(c.stored.size())), c.stored);

    file.dbf().open();
    EXPECT_EQ(file.dbf().fieldData(1), c.readBack);
}

const FieldSpec kNumeric{DbfFieldType::Numeric, 10, 2};
const FieldSpec kDate{DbfFieldType::Date, 8, 0};
const FieldSpec kLogical{DbfFieldType::Logical, 1, 0};
const FieldSpec kText{DbfFieldType::Character, 10, 0};

// Numbers are right-aligned with exactly the field's decimals, take a point or a comma on input
// and read back with a comma. -0.125 rounds away from zero to -0.13, and 999999.999 becomes
// 1000000.00, which fills all ten places. Dates are stored as year, month, day and read back as
// day.month.year. Unknown logical text stores a blank that reads back empty. Text is padded with
// blanks to the width and read back trimmed.
INSTANTIATE_TEST_SUITE_P(
    Types, DbfStore,
    testing::Values(
        StoreCase{"NumberWithPoint", kNumeric, DbfCodePage::Oem, QStringLiteral("12.5"), "     12.50",
                  QStringLiteral("12,50")},
        StoreCase{"NumberWithComma", kNumeric, DbfCodePage::Oem, QStringLiteral("12,5"), "     12.50",
                  QStringLiteral("12,50")},
        StoreCase{"NegativeRounded", kNumeric, DbfCodePage::Oem, QStringLiteral("-0.125"), "     -0.13",
                  QStringLiteral("-0,13")},
        StoreCase{"RoundedToTheFullWidth", kNumeric, DbfCodePage::Oem, QStringLiteral("999999.999"), "1000000.00",
                  QStringLiteral("1000000,00")},
        StoreCase{"NumberWithoutDecimals", {DbfFieldType::Numeric, 5, 0}, DbfCodePage::Oem, QStringLiteral("42"), "   42",
                  QStringLiteral("42")},
        StoreCase{"FloatFromExponent", {DbfFieldType::Float, 12, 3}, DbfCodePage::Oem, QStringLiteral("1.5E3"),
                  "    1500.000", QStringLiteral("1500,000")},
        StoreCase{"Date", kDate, DbfCodePage::Oem, QStringLiteral("01.02.2027"), "20270201",
                  QStringLiteral("01.02.2027")},
        StoreCase{"DateWithoutLeadingZeros", kDate, DbfCodePage::Oem, QStringLiteral("1.2.2027"), "20270201",
                  QStringLiteral("01.02.2027")},
        StoreCase{"LogicalYes", kLogical, DbfCodePage::Oem, QStringLiteral("yes"), "T", QStringLiteral("True")},
        StoreCase{"LogicalNo", kLogical, DbfCodePage::Oem, QStringLiteral("NO"), "F", QStringLiteral("False")},
        // The texts the component reads must be writable again.
        StoreCase{"LogicalAsRead", kLogical, DbfCodePage::Oem, QStringLiteral("False"), "F", QStringLiteral("False")},
        StoreCase{"LogicalUnknownIsBlank", kLogical, DbfCodePage::Oem, QStringLiteral("maybe"), " ", QString()},
        StoreCase{"TextInDos866", kText, DbfCodePage::Oem, QStringLiteral("Аспирин  "),
                  "\x80\xE1\xAF\xA8\xE0\xA8\xAD   ", QStringLiteral("Аспирин")},
        StoreCase{"TextInWindows1251", kText, DbfCodePage::Windows, QStringLiteral("Аспирин"),
                  "\xC0\xF1\xEF\xE8\xF0\xE8\xED   ", QStringLiteral("Аспирин")},
        // DOS 866 has no "І": the Latin letter stands in for it.
        StoreCase{"LatinIForDos866", kText, DbfCodePage::Oem, QStringLiteral("Іван"), "I\xA2\xA0\xAD      ",
                  QStringLiteral("Iван")}),
    testsupport::CaseName());

// message is the full text setFieldData must throw for input in a field of that spec.
struct RejectCase {
    const char* name;
    FieldSpec field;
    QString input;
    QString message;
};

class DbfReject : public testing::TestWithParam<RejectCase> {};

TEST_P(DbfReject, NamesTheRecordAndFieldAndLeavesTheFieldAsItWas)
{
    const RejectCase& c = GetParam();
    OneFieldFile file(c.field, DbfCodePage::Oem);
    try {
        file.dbf().setFieldData(1, c.input);
        FAIL() << "accepted " << c.input.toStdString();
    } catch (const DbfError& error) {
        EXPECT_EQ(error.message(), c.message);
    }
    // The blank record from append still reads back empty, so a refused value writes nothing into
    // the field.
    EXPECT_EQ(file.dbf().fieldData(1), QString());
}

// Row and field are counted from 1. The size message ends with a bare carriage return, and for
// numbers it is followed by a line break and the width details.
const QString kTooLong = QStringLiteral("SetFieldData: Недопустимый размер данных\rРяд: 1, Поле: 1");
const QString kBadData = QStringLiteral("SetFieldData: Ошибка данных - Ряд: 1, Поле: 1\r\n");

INSTANTIATE_TEST_SUITE_P(
    Types, DbfReject,
    testing::Values(RejectCase{"NumberTooLong", kNumeric, QStringLiteral("12345678.5"),
                               kTooLong + QStringLiteral("\r\nЧисло 12345678.5 не помещается в поле VALUE шириной 10 "
                                                         "(знаков после точки: 2)")},
                    // Past the eighteen digits the format can hold: still a number, only too long.
                    RejectCase{"NumberBeyondEighteenDigits", {DbfFieldType::Numeric, 18, 5}, QStringLiteral("1e+15"),
                               kTooLong + QStringLiteral("\r\nЧисло 1e+15 не помещается в поле VALUE шириной 18 "
                                                         "(знаков после точки: 5)")},
                    RejectCase{"NumberOfTwentyDigits", {DbfFieldType::Numeric, 18, 5},
                               QStringLiteral("12345678901234567890"),
                               kTooLong + QStringLiteral("\r\nЧисло 12345678901234567890 не помещается в поле VALUE "
                                                         "шириной 18 (знаков после точки: 5)")},
                    RejectCase{"NumberWithText", kNumeric, QStringLiteral("12 кг"),
                               kBadData + QStringLiteral("'12 кг' не является правильным числом")},
                    RejectCase{"TextTooLong", {DbfFieldType::Character, 3, 0}, QStringLiteral("ABCD"), kTooLong},
                    RejectCase{"DateOutsideTheCalendar", kDate, QStringLiteral("31.02.2027"),
                               kBadData + QStringLiteral("'31.02.2027' не является правильной датой")},
                    RejectCase{"DateWithTime", kDate, QStringLiteral("01.02.2027 10:00"), kTooLong},
                    RejectCase{"CharacterOutsideTheCodePage", kText, QStringLiteral("5 €"),
                               kBadData + QStringLiteral("Символ '€' нельзя записать в кодировке файла")}),
    testsupport::CaseName());

// A text of blanks only keeps the field's earlier value instead of clearing it.
TEST(DbfStoreEmpty, AnEmptyTextLeavesTheFieldAsItWas)
{
    OneFieldFile file(kText, DbfCodePage::Oem);
    file.dbf().setFieldData(1, QStringLiteral("Анальгин"));
    file.dbf().setFieldData(1, QStringLiteral("   "));
    EXPECT_EQ(file.dbf().fieldData(1), QStringLiteral("Анальгин"));
}

}  // namespace

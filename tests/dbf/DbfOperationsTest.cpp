// Opening, moving, writing and the messages of the operations, on real files.

#include "DbfTestFiles.h"
#include "files/dbf/DbfError.h"
#include "files/dbf/DbfTable.h"

#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using dbftest::RawField;
using files::DbfCodePage;
using files::DbfError;
using files::DbfFieldType;
using files::DbfTable;

namespace {

// Two fields, CODE numeric of width 3 and NAME character of width 8, so each record built by
// rawDbf is 1 + 3 + 8 = 12 bytes, counting the deletion mark.
const std::vector<RawField> kCodeAndName = {{"CODE", 'N', 3}, {"NAME", 'C', 8}};

// Joins the deletion mark, the code text and the name bytes into one raw record. Callers pass the
// code and the name already padded to widths 3 and 8, because rawDbf checks the total length. A
// mark of '*' makes the record read as deleted.
QByteArray record(const char* code, const QByteArray& name, char mark = ' ')
{
    // QByteArray's char-plus-array operator puts the mark as the first byte.
    return mark + QByteArray(code) + name;
}

// Each test gets a fresh temporary directory, removed together with the fixture, so a file written
// by one test never reaches another.
class DbfOperations : public testing::Test {
protected:
    // The default name has the upper-case .DBF extension. The misuse cases show that setTableName
    // refuses a .txt name.
    QString path(const QString& name = QStringLiteral("SP_TEST.DBF")) const { return m_dir.filePath(name); }

    // Writes the bytes to the default path and opens the file read-write. As the first test shows,
    // a read-write open can change header byte 29 by the time of close.
    void openFile(DbfTable& dbf, const QByteArray& bytes)
    {
        dbftest::writeFile(path(), bytes);
        dbf.setTableName(path());
        // Failures surface as a thrown DbfError, so any refusal here ends the test.
        dbf.open();
    }

    QTemporaryDir m_dir;
};

TEST_F(DbfOperations, AnUnmarkedFileIsMarkedOemOnFirstOpenAndReadAsOem)
{
    // "Аспирин" in DOS 866 would read as other letters if taken for Windows-1251.
    DbfTable dbf;
    // Header byte 29 is given as 0, so the component has to choose the code page itself.
    openFile(dbf, dbftest::rawDbf(kCodeAndName, {record("  1", "\x80\xE1\xAF\xA8\xE0\xA8\xAD ")}, 0));
    EXPECT_EQ(dbf.codePage(), DbfCodePage::Oem);
    EXPECT_EQ(dbf.fieldData(2), QStringLiteral("Аспирин"));
    dbf.close();
    // Offset 29 holds the code-page mark. After a read-write open and close it reads 38, the value
    // this suite pairs with Oem.
    EXPECT_EQ(dbftest::readFile(path()).at(29), 38);
}

TEST_F(DbfOperations, AMarkedFileKeepsItsMark)
{
    DbfTable dbf;
    // A nonzero mark of 87 selects Windows and is left as it was.
    openFile(dbf, dbftest::rawDbf(kCodeAndName, {record("  1", "\xC0\xF1\xEF\xE8\xF0\xE8\xED ")}, 87));
    EXPECT_EQ(dbf.codePage(), DbfCodePage::Windows);
    EXPECT_EQ(dbf.fieldData(2), QStringLiteral("Аспирин"));
    dbf.close();
    EXPECT_EQ(dbftest::readFile(path()).at(29), 87);
}

TEST_F(DbfOperations, TheRussianWindowsMarkIsRead1251AndKept)
{
    DbfTable dbf;
    openFile(dbf, dbftest::rawDbf(kCodeAndName, {record("  1", "\xC0\xF1\xEF\xE8\xF0\xE8\xED ")}, 0xC9));
    EXPECT_EQ(dbf.codePage(), DbfCodePage::Windows);
    EXPECT_EQ(dbf.fieldData(2), QStringLiteral("Аспирин"));
    dbf.close();
    EXPECT_EQ(quint8(dbftest::readFile(path()).at(29)), 0xC9);
}

// With setReadOnly called before open, the unmarked file is still decoded as Oem, but no mark is
// stored and post refuses. The file must match the written bytes exactly afterwards.
TEST_F(DbfOperations, AReadOnlyOpenReadsAnUnmarkedFileAsOemAndNeverWrites)
{
    const QByteArray bytes = dbftest::rawDbf(kCodeAndName, {record("  1", "\x80\xE1\xAF\xA8\xE0\xA8\xAD ")}, 0);
    dbftest::writeFile(path(), bytes);
    DbfTable dbf;
    dbf.setTableName(path());
    dbf.setReadOnly(true);
    dbf.open();
    EXPECT_EQ(dbf.codePage(), DbfCodePage::Oem);
    EXPECT_EQ(dbf.fieldData(2), QStringLiteral("Аспирин"));
    // setFieldData does not throw in read-only mode; the refusal comes only at post.
    dbf.setFieldData(2, QStringLiteral("Другое"));
    EXPECT_THROW(dbf.post(), DbfError);
    dbf.close();
    EXPECT_EQ(dbftest::readFile(path()), bytes);
}

// The loop handles a record first and tests atEnd before moving, so the last record is seen
// exactly once.
TEST_F(DbfOperations, NextOnTheLastRecordStaysSoTheLoopEndsAfterProcessingIt)
{
    DbfTable dbf;
    // Record 2 carries the '*' mark, yet next still stops on it and isDeleted reports it, so
    // deleted records are not skipped.
    openFile(dbf, dbftest::rawDbf(kCodeAndName, {record("  1", "A       "), record("  2", "B       ", '*'),
                                                 record("  3", "C       ")}, 38));
    QStringList seen;
    for (;;) {
        // fieldData trims the fixed widths: "  1" becomes "1" and "A       " becomes "A", which
        // gives "1A".
        seen << dbf.fieldData(1) + (dbf.isDeleted() ? QStringLiteral("*") : QString()) + dbf.fieldData(2);
        if (dbf.atEnd())
            break;
        dbf.next();
    }
    EXPECT_EQ(seen, QStringList({QStringLiteral("1A"), QStringLiteral("2*B"), QStringLiteral("3C")}));
    // A further next on the last record does not throw and keeps record 3 current. By contrast,
    // the misuse cases show that next on an empty file throws.
    dbf.next();
    // Record numbers count from 1 here, while an empty created table reports 0.
    EXPECT_EQ(dbf.recordNumber(), 3u);
    EXPECT_EQ(dbf.fieldData(2), QStringLiteral("C"));
}

TEST_F(DbfOperations, WritingIntoAFileWithoutHeaderDateFails)
{
    DbfTable dbf;
    // QDate() is invalid, so rawDbf leaves the header date bytes 1 to 3 at zero.
    const QByteArray bytes = dbftest::rawDbf(kCodeAndName, {record("  1", "A       ")}, 38, QDate());
    openFile(dbf, bytes);
    dbf.setFieldData(2, QStringLiteral("B"));
    try {
        dbf.post();
        FAIL() << "the record was written";
    } catch (const DbfError& error) {
        // The message starts with the operation name, WriteRecord, and not with post.
        EXPECT_EQ(error.message(), QStringLiteral("WriteRecord: Ошибка сохранения записи"));
    }
    // The failed post leaves the table open, so it can still be closed normally. The file stays
    // byte for byte as written.
    EXPECT_TRUE(dbf.isOpen());
    dbf.close();
    EXPECT_EQ(dbftest::readFile(path()), bytes);
}

TEST_F(DbfOperations, WritingARecordDatesTheHeaderToday)
{
    DbfTable dbf;
    // The header starts with the date 2001-03-04, so any change at bytes 1 to 3 comes from the
    // post.
    openFile(dbf, dbftest::rawDbf(kCodeAndName, {record("  1", "A       ")}, 38, QDate(2001, 3, 4)));
    dbf.setFieldData(2, QStringLiteral("B"));
    dbf.post();
    dbf.close();
    const QByteArray bytes = dbftest::readFile(path());
    const QDate today = QDate::currentDate();
    // The bytes are the year minus 1900, the month and the day. For 2025-07-09 that gives 125, 7,
    // 9.
    EXPECT_EQ(bytes.mid(1, 3), dbftest::bytesOf({char(today.year() - 1900), char(today.month()), char(today.day())}));
    // The first record starts at 97 = 32 + 2 × 32 + 1. It reads as the mark space, the unchanged
    // code "  1", and "B" padded to 8.
    EXPECT_EQ(bytes.mid(97, 12), "   1B       ");
}

TEST_F(DbfOperations, CreatedFileHasTheDbaseLayout)
{
    DbfTable dbf;
    dbf.setTableName(path(QStringLiteral("made.dbf")));
    // The 12-letter name is cut to 10 characters and upper-cased, as fieldName(1) shows later.
    dbf.addField(QStringLiteral("name_mnn_rus"), DbfFieldType::Character, 0, 6);
    dbf.addField(QStringLiteral("ko"), DbfFieldType::Numeric, 2, 8);
    // The date field is given size 1, but the file and the record length show that it is stored in
    // 8 bytes.
    dbf.addField(QStringLiteral("dt"), DbfFieldType::Date, 0, 1);
    dbf.createTable();
    ASSERT_TRUE(dbf.isEmpty());
    EXPECT_EQ(dbf.recordNumber(), 0u);
    EXPECT_TRUE(dbf.atEnd());
    // Two appends run and post runs only once, yet the file ends with both records. So append
    // saves the record in progress before starting a new one.
    for (int i = 0; i < 2; ++i) {
        dbf.append();
        dbf.setFieldData(1, QStringLiteral("N%1").arg(i));
        // "0,5" with a comma is accepted and written as "0.50", right-aligned in 8 columns with 2
        // decimals.
        dbf.setFieldData(2, QStringLiteral("%1,5").arg(i));
    }
    dbf.post();
    EXPECT_EQ(dbf.fieldName(1), QStringLiteral("NAME_MNN_R"));
    EXPECT_EQ(dbf.fieldType(3), DbfFieldType::Date);
    dbf.close();

    const QByteArray bytes = dbftest::readFile(path(QStringLiteral("made.dbf")));
    // The 32-byte main header, three 32-byte descriptors and the 0x0D terminator make 129.
    const int headerLength = 32 * 3 + 33;
    // The deletion mark plus 6 + 8 + 8, with the date counted at 8, makes 23.
    const int recordLength = 1 + 6 + 8 + 8;
    // 129 + 2 × 23 + 1 trailing 0x1A = 176 bytes.
    ASSERT_EQ(bytes.size(), headerLength + 2 * recordLength + 1);
    EXPECT_EQ(bytes.at(0), 3);
    // The record count is a 32-bit little-endian number, here 2.
    EXPECT_EQ(bytes.mid(4, 4), QByteArray("\x02\0\0\0", 4));
    // The header and record lengths are 16-bit little-endian words. Both are below 256, so their
    // high bytes are 0.
    EXPECT_EQ(bytes.mid(8, 4), dbftest::bytesOf({char(headerLength), 0, char(recordLength), 0}));
    // A created table gets mark 38, the same as an unmarked file opened read-write.
    EXPECT_EQ(bytes.at(29), 38);
    // A descriptor holds the zero-padded 11-byte name, the type letter at offset 11, four zero
    // bytes, the length at offset 16 and the decimals at offset 17.
    EXPECT_EQ(bytes.mid(32, 18), QByteArray("NAME_MNN_R\0C\0\0\0\0\x06\0", 18));
    // The second descriptor, read from its type letter on: N, four zero bytes, length 8, 2
    // decimals.
    EXPECT_EQ(bytes.mid(64 + 11, 7), QByteArray("N\0\0\0\0\x08\x02", 7));
    EXPECT_EQ(bytes.mid(96 + 11, 7), QByteArray("D\0\0\0\0\x08\0", 7));
    EXPECT_EQ(bytes.at(headerLength - 1), 0x0D);
    // Adjacent literals join into one string: the mark space, the name padded to 6, the number
    // right-aligned to 8, and 8 spaces for the empty date.
    EXPECT_EQ(bytes.mid(headerLength, 2 * recordLength), " N0        0.50        " " N1        1.50        ");
    EXPECT_EQ(bytes.back(), 0x1A);
}

// While one component holds the file exclusively, a second open fails with a message naming the
// path. After the first component closes, the same second component opens normally.
TEST_F(DbfOperations, AFileHeldExclusivelyCannotBeOpenedAgain)
{
    dbftest::writeFile(path(), dbftest::rawDbf(kCodeAndName, {}, 38));
    DbfTable first;
    first.setTableName(path());
    first.setExclusive(true);
    first.open();
    DbfTable second;
    second.setTableName(path());
    try {
        second.open();
        FAIL() << "opened twice";
    } catch (const DbfError& error) {
        // The expected text has a CR LF line break in the middle of the message.
        EXPECT_EQ(error.message(), QStringLiteral("Файл ") + path() +
                                       QStringLiteral(" невозможно открыть в монопольном\r\nрежиме, т.к. он уже используется другой программой"));
    }
    first.close();
    // The failed open left `second` closed, so this open does not meet the refusal for an already
    // open file.
    second.open();
    EXPECT_TRUE(second.isEmpty());
}

// A label for failure output, an action run on the open component with the fixture path, and the
// exact DbfError message expected.
struct MisuseCase {
    const char* what;
    std::function<void(DbfTable&, const QString& path)> action;
    QString message;
};

// Each action runs on a component with its name set and the empty two-field file open.
TEST_F(DbfOperations, MisuseGivesTheOperationsMessage)
{
    // Field numbers start at 1 and the file has two fields and no records. So 0, -1, 3 and 9 are
    // all out of range, and next and last have nothing to move to. Cases that need a closed
    // component call close first. "no name" ignores the fixture's component and uses its own,
    // which never had a name set.
    const std::vector<MisuseCase> cases = {
        {"close twice", [](DbfTable& d, const QString&) { d.close(); d.close(); }, QStringLiteral("Close: Файл не открыт")},
        {"next in empty", [](DbfTable& d, const QString&) { d.next(); }, QStringLiteral("Next: В файле нет записей")},
        {"last in empty", [](DbfTable& d, const QString&) { d.last(); }, QStringLiteral("Last: В файле нет записей")},
        {"name 0", [](DbfTable& d, const QString&) { d.fieldName(0); }, QStringLiteral("GetFieldName: Неверный номер поля: 0")},
        {"type 3", [](DbfTable& d, const QString&) { d.fieldType(3); }, QStringLiteral("GetFieldType: Неверный номер поля: 3")},
        {"data -1", [](DbfTable& d, const QString&) { d.fieldData(-1); }, QStringLiteral("GetFieldData: Неверный номер поля: -1")},
        {"set 9", [](DbfTable& d, const QString&) { d.setFieldData(9, QStringLiteral("x")); },
         QStringLiteral("SetFieldData: Неверный номер поля: 9")},
        {"add field open", [](DbfTable& d, const QString&) { d.addField(QStringLiteral("X"), DbfFieldType::Character, 0, 5); },
         QStringLiteral("AddFieldDefs: В открытом файле нельзя изменять описания полей")},
        {"create open", [](DbfTable& d, const QString&) { d.createTable(); }, QStringLiteral("CreateTable: Необходимо закрыть открытый файл")},
        {"open open", [](DbfTable& d, const QString&) { d.open(); }, QStringLiteral("Open: Необходимо закрыть открытый файл")},
        {"name open", [](DbfTable& d, const QString& p) { d.setTableName(p); },
         QStringLiteral("TableName: Это свойство нельзя изменять, если файл открыт")},
        {"exclusive open", [](DbfTable& d, const QString&) { d.setExclusive(true); },
         QStringLiteral("Exclusive: Это свойство нельзя изменять, если файл открыт")},
        {"size 0", [](DbfTable& d, const QString&) { d.close(); d.addField(QStringLiteral("L"), DbfFieldType::Logical, 0, 0); },
         QStringLiteral("AddFieldDefs: Недопустимый размер поля")},
        {"precision", [](DbfTable& d, const QString&) { d.close(); d.addField(QStringLiteral("N"), DbfFieldType::Numeric, 4, 5); },
         QStringLiteral("AddFieldDefs: Недопустимое значение FldPrecision")},
        {"no defs", [](DbfTable& d, const QString&) { d.close(); d.createTable(); }, QStringLiteral("CreateTable: Не заданы описания полей")},
        {"no name", [](DbfTable&, const QString&) { DbfTable other; other.addField(QStringLiteral("A"), DbfFieldType::Character, 0, 1); other.createTable(); },
         QStringLiteral("CreateTable: Необходимо указать имя файла")},
        {"bad type", [](DbfTable& d, const QString& p) { d.close(); d.setTableName(p + QStringLiteral(".txt")); },
         QStringLiteral("TableName: Недопустимый тип файла")},
        {"missing", [](DbfTable& d, const QString& p) { d.close(); d.setTableName(p + QStringLiteral(".dbf")); d.open(); },
         QStringLiteral("Open: Не найден файл ") + path() + QStringLiteral(".dbf")},
    };
    // Each case gets a new component and a freshly written file, so state left by one action, such
    // as a closed table, never carries into the next.
    for (const MisuseCase& c : cases) {
        DbfTable dbf;
        openFile(dbf, dbftest::rawDbf(kCodeAndName, {}, 38));
        try {
            c.action(dbf, path());
            // This line is reached only when the action returns without throwing. ADD_FAILURE lets
            // the remaining cases still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const DbfError& error) {
            EXPECT_EQ(error.message(), c.message) << c.what;
        }
    }
}

}  // namespace

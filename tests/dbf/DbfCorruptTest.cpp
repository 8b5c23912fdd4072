// Files whose header does not agree with themselves are refused with a message, never read past
// their end, and left as they were.

#include "DbfTestFiles.h"
#include "files/dbf/DbfError.h"
#include "files/dbf/DbfTable.h"

#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using dbftest::RawField;
using files::DbfError;
using files::DbfTable;

namespace {

// Two fields of 3 and 8 bytes, two records: header 97 bytes, records 12 bytes, file 122 bytes.
QByteArray goodFile()
{
    return dbftest::rawDbf({{"CODE", 'N', 3}, {"NAME", 'C', 8}}, {"   1first   ", "   2second  "}, 38);
}

// Writes a 16-bit little-endian word at a byte offset, for example 60000 = 0xEA60 as bytes 0x60,
// 0xEA.
void setWord(QByteArray& bytes, int at, int value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

// damage edits a copy of goodFile in place; message is the exact text open must throw, and what
// labels the case in failures.
struct CorruptCase {
    const char* what;
    std::function<void(QByteArray&)> damage;
    QString message;
};

// Offsets used: 4 holds the 32-bit record count, 8 the header length word and 10 the record length
// word. Descriptors of 32 bytes start at 32, so the NAME length byte is 64 + 16 and the end mark
// sits at 96 (32 + 2 × 32). A record is 12 bytes, one flag byte plus 3 + 8. Three records would
// need 97 + 36 = 133 bytes, more than the 122 the file has. In the last case 4294967295 records of
// 65535 bytes still yield the count message.
const std::vector<CorruptCase> kCases = {
    {"empty file", [](QByteArray& b) { b.clear(); }, QStringLiteral("ReadHeader: Ошибка чтения заголовка файла")},
    {"cut header", [](QByteArray& b) { b.truncate(20); }, QStringLiteral("ReadHeader: Ошибка чтения заголовка файла")},
    {"record length 0", [](QByteArray& b) { setWord(b, 10, 0); },
     QStringLiteral("ReadHeader: Неверная длина записи в заголовке файла: 0")},
    {"header past the end", [](QByteArray& b) { setWord(b, 8, 60000); },
     QStringLiteral("ReadHeader: Неверная длина заголовка файла: 60000 (размер файла 122)")},
    {"file cut inside descriptors", [](QByteArray& b) { b.truncate(70); },
     QStringLiteral("ReadHeader: Неверная длина заголовка файла: 97 (размер файла 70)")},
    {"no descriptors", [](QByteArray& b) { setWord(b, 8, 33); }, QStringLiteral("ReadHeader: В файле нет описаний полей")},
    {"end mark first", [](QByteArray& b) { b[32] = 0x0D; }, QStringLiteral("ReadHeader: В файле нет описаний полей")},
    {"header shorter than descriptors", [](QByteArray& b) { setWord(b, 8, 64); },
     QStringLiteral("ReadHeader: Длина заголовка файла (64) не соответствует описаниям полей")},
    {"no end mark", [](QByteArray& b) { b[96] = 'X'; },
     QStringLiteral("ReadHeader: Длина заголовка файла (97) не соответствует описаниям полей")},
    {"field of length 0", [](QByteArray& b) { b[64 + 16] = 0; }, QStringLiteral("ReadHeader: Неверная длина поля 2 (NAME): 0")},
    {"field past the record", [](QByteArray& b) { b[64 + 16] = char(200); },
     QStringLiteral("ReadHeader: Поле 2 (NAME) выходит за пределы записи длиной 12")},
    {"record shorter than fields", [](QByteArray& b) { setWord(b, 10, 5); },
     QStringLiteral("ReadHeader: Поле 2 (NAME) выходит за пределы записи длиной 5")},
    {"count past the end", [](QByteArray& b) { b[4] = 3; },
     QStringLiteral("ReadHeader: Число записей в заголовке файла (3) больше, чем записей в файле")},
    {"huge count and length", [](QByteArray& b) { b.replace(4, 4, QByteArray(4, char(0xFF))); setWord(b, 10, 0xFFFF); },
     QStringLiteral("ReadHeader: Число записей в заголовке файла (4294967295) больше, чем записей в файле")},
};

TEST(DbfCorrupt, IsRefusedWithAMessageAndLeftUnchanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BAD.DBF"));
    // Each case starts again from an intact file, so the damages never add up.
    for (const CorruptCase& c : kCases) {
        QByteArray bytes = goodFile();
        c.damage(bytes);
        dbftest::writeFile(path, bytes);
        DbfTable dbf;
        dbf.setTableName(path);
        try {
            dbf.open();
            ADD_FAILURE() << c.what << ": opened";
        } catch (const DbfError& error) {
            EXPECT_EQ(error.message(), c.message) << c.what;
        }
        // A refused file leaves the table closed, and the bytes on disk stay exactly as written,
        // so opening never repairs or truncates.
        EXPECT_FALSE(dbf.isOpen()) << c.what;
        EXPECT_EQ(dbftest::readFile(path), bytes) << c.what;
    }
}

TEST(DbfCorrupt, ExtraHeaderBytesAfterTheEndMarkAreSkipped)
{
    // Some writers keep more than descriptors in the header; the records still start at its end.
    QByteArray bytes = goodFile();
    // The 31 zero bytes go right after the end mark at 96, and the header length becomes 97 + 31 =
    // 128, where the records now start.
    bytes.insert(97, QByteArray(31, '\0'));
    setWord(bytes, 8, 128);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("WIDE.DBF"));
    dbftest::writeFile(path, bytes);
    DbfTable dbf;
    dbf.setTableName(path);
    dbf.open();
    ASSERT_EQ(dbf.fieldCount(), 2);
    // After open the first record is current; one next() reaches the second, whose NAME reads back
    // as "second" without its trailing blanks.
    dbf.next();
    EXPECT_EQ(dbf.fieldData(2), QStringLiteral("second"));
}

}  // namespace

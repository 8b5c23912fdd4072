/*
 * Builds dBASE III files byte by byte for the DBF tests and moves them to and from disk. rawDbf
 * lays out a 32-byte header, one 32-byte descriptor per field, a 0x0D terminator, the given
 * records and a 0x1A end byte. writeFile and readFile set up a file before a test and fetch it for
 * checking afterwards.
 */
#include "DbfTestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

namespace dbftest {
namespace {

// Stores the low 16 bits little-endian at `at` and `at + 1`. For example, 97 gives 0x61, 0x00.
void putWord(QByteArray& bytes, int at, int value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

}  // namespace

QByteArray rawDbf(const std::vector<RawField>& fields, const std::vector<QByteArray>& records, std::uint8_t mark,
                  QDate date)
{
    int recordLength = 1;
    for (const RawField& field : fields)
        recordLength += field.length;
    // 32 bytes per descriptor plus the 32-byte main header and the 1-byte terminator. Two fields
    // give 97.
    const int headerLength = 32 * int(fields.size()) + 33;
    QByteArray bytes(32, '\0');
    bytes[0] = 3;
    // An invalid date leaves bytes 1 to 3 at zero.
    if (date.isValid()) {
        bytes[1] = char(date.year() - 1900);
        bytes[2] = char(date.month());
        bytes[3] = char(date.day());
    }
    // The record count as 4 little-endian bytes, lowest first.
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = char((records.size() >> (8 * i)) & 0xFF);
    putWord(bytes, 8, headerLength);
    putWord(bytes, 10, recordLength);
    bytes[29] = char(mark);
    for (const RawField& field : fields) {
        QByteArray descriptor(32, '\0');
        // The name is copied without a terminator; the zero fill of the descriptor pads it.
        descriptor.replace(0, int(qstrlen(field.name)), field.name);
        descriptor[11] = field.letter;
        descriptor[16] = char(field.length);
        descriptor[17] = char(field.decimals);
        bytes += descriptor;
    }
    bytes += char(0x0D);
    for (const QByteArray& record : records) {
        // A record of the wrong length fails the test but is still appended.
        EXPECT_EQ(record.size(), recordLength) << "a test record of the wrong length";
        bytes += record;
    }
    bytes += char(0x1A);
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // Returns an empty array when the file cannot be opened, so a comparison with expected bytes
    // simply fails.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

}  // namespace dbftest

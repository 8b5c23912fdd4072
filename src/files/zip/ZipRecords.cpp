/*
 * Builds the byte records of a zip archive with a small builder that appends fields little-endian
 * and hands its buffer over. The writer calls localHeader when an entry starts, crcAndSizes when
 * it ends, and centralHeader and endRecord on close. Entry date-times, attributes and the name
 * length check are prepared here too.
 */
#include "files/zip/ZipRecords.h"

#include "files/zip/ZipWriteError.h"
#include "files/zip/ShortenedPath.h"

#include <QDateTime>
#include <QFileInfo>

namespace files::zip {
namespace {

constexpr quint32 kLocalSignature = 0x04034B50;
constexpr quint32 kCentralSignature = 0x02014B50;
constexpr quint32 kEndSignature = 0x06054B50;
constexpr quint16 kVersion = 20;
// Bit 1: with deflate, the maximum compression option was used.
constexpr quint16 kFlags = 2;
constexpr quint16 kMethodDeflate = 8;

class LittleEndian {
public:
    explicit LittleEndian(qsizetype reserve) { m_bytes.reserve(reserve); }

    // Writes the low byte first: 0x1234 becomes 0x34, 0x12; bits above 16 are dropped.
    LittleEndian& u16(quint32 value)
    {
        m_bytes.append(static_cast<char>(value & 0xFF));
        m_bytes.append(static_cast<char>((value >> 8) & 0xFF));
        return *this;
    }
    // Only the low 32 bits go out, so sizes and offsets must already have been held to kMaxOffset
    // by the caller.
    LittleEndian& u32(quint64 value)
    {
        u16(static_cast<quint32>(value & 0xFFFF));
        return u16(static_cast<quint32>((value >> 16) & 0xFFFF));
    }
    LittleEndian& bytes(const QByteArray& data)
    {
        m_bytes.append(data);
        return *this;
    }
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

}  // namespace

QByteArray localHeader(quint32 dosDateTime, const QByteArray& name)
{
    // Signature 4 bytes, version 2, flags 2, method 2 and date-time 4 put the CRC at byte 14. CRC,
    // two sizes and two length fields bring the fixed part to 30. The date-time goes out as one
    // 32-bit value, so the time (low half) comes before the date.
    return LittleEndian(kLocalHeaderSize + name.size())
        .u32(kLocalSignature)
        .u16(kVersion)
        .u16(kFlags)
        .u16(kMethodDeflate)
        .u32(dosDateTime)
        .u32(0)
        .u32(0)
        .u32(0)
        .u16(static_cast<quint32>(name.size()))
        .u16(0)
        .bytes(name)
        .take();
}

QByteArray crcAndSizes(const WrittenZipEntry& entry)
{
    return LittleEndian(12).u32(entry.crc32).u32(entry.compressedSize).u32(entry.uncompressedSize).take();
}

QByteArray centralHeader(const WrittenZipEntry& entry, const QByteArray& name)
{
    // The fixed part adds up to 46 bytes. The attributes fill the external attributes field, and
    // the offset points back at the entry's local header.
    return LittleEndian(kCentralHeaderSize + name.size())
        .u32(kCentralSignature)
        .u16(kVersion)  // made by: MS-DOS host, so readers take the attributes as Windows ones
        .u16(kVersion)
        .u16(kFlags)
        .u16(kMethodDeflate)
        .u32(entry.dosDateTime)
        .u32(entry.crc32)
        .u32(entry.compressedSize)
        .u32(entry.uncompressedSize)
        .u16(static_cast<quint32>(name.size()))
        .u16(0)  // extra field
        .u16(0)  // comment
        .u16(0)  // disk number start
        .u16(0)  // internal attributes
        .u32(entry.attributes)
        .u32(entry.offset)
        .bytes(name)
        .take();
}

QByteArray endRecord(int entries, quint64 centralSize, quint64 centralOffset)
{
    // Both disk numbers are zero for a single-file archive; the entry count goes in twice, for
    // this disk and in total.
    return LittleEndian(kEndRecordSize)
        .u32(kEndSignature)
        .u16(0)
        .u16(0)
        .u16(static_cast<quint32>(entries))
        .u16(static_cast<quint32>(entries))
        .u32(centralSize)
        .u32(centralOffset)
        .u16(0)
        .take();
}

quint32 dosDateTime(const QDateTime& time)
{
    const QDateTime local = time.toLocalTime();
    QDate date = local.date();
    QTime clock = local.time();
    // Seven bits hold the year counted from 1980, so 2107 (127) is the last year. Two-second steps
    // make 23:59:58 the latest time.
    if (date.year() < 1980) {
        date = QDate(1980, 1, 1);
        clock = QTime(0, 0);
    } else if (date.year() > 2107) {
        date = QDate(2107, 12, 31);
        clock = QTime(23, 59, 58);
    }
    const quint32 dosDate = static_cast<quint32>(((date.year() - 1980) << 9) | (date.month() << 5) | date.day());
    // E.g. 10:30:45 gives (10<<11)|(30<<5)|22 = 21462; an odd second count loses one.
    const quint32 dosTime = static_cast<quint32>((clock.hour() << 11) | (clock.minute() << 5) | (clock.second() / 2));
    return (dosDate << 16) | dosTime;
}

quint32 windowsAttributes(const QFileInfo& file)
{
    constexpr quint32 kReadOnly = 0x01;
    constexpr quint32 kHidden = 0x02;
    constexpr quint32 kArchive = 0x20;
    // A dot file its owner cannot write gets 0x20|0x01|0x02 = 0x23.
    quint32 attributes = kArchive;
    if (!file.permission(QFileDevice::WriteOwner))
        attributes |= kReadOnly;
    if (file.fileName().startsWith(u'.'))
        attributes |= kHidden;
    return attributes;
}

void ensureNameFits(const QByteArray& name, const QString& sourceName)
{
    if (name.size() > kMaxNameLength) {
        throw ZipWriteError(ZipWriteError::Open,
                         QStringLiteral("Имя файла в архиве длиннее 65 535 байт, файл не может быть добавлен: ")
                             + shortenedPath(sourceName));
    }
}

}  // namespace files::zip

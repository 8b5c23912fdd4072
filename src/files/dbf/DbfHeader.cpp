/*
 * Reads and writes the header fields in place in the 32-byte array. Every accessor decodes its
 * bytes on each call, so the array is the only state.
 */
#include "files/dbf/DbfHeader.h"

namespace files {

std::optional<QDate> DbfHeader::date() const
{
    // Byte 1 counts years from 1900. QDate rejects a month or day of 0 or out of range, which
    // gives nullopt.
    const QDate day(1900 + m_bytes[1], m_bytes[2], m_bytes[3]);
    if (!day.isValid())
        return std::nullopt;
    return day;
}

bool DbfHeader::hasDate(const QDate& day) const
{
    const std::optional<QDate> stored = date();
    return stored && *stored == day;
}

bool DbfHeader::setDate(const QDate& day)
{
    if (!day.isValid() || day.year() < 1900 || day.year() > 1900 + 255)
        return false;
    m_bytes[1] = static_cast<std::uint8_t>(day.year() - 1900);
    m_bytes[2] = static_cast<std::uint8_t>(day.month());
    m_bytes[3] = static_cast<std::uint8_t>(day.day());
    return true;
}

std::uint32_t DbfHeader::recordCount() const
{
    // Little-endian: the bytes 0x10 0x27 0x00 0x00 make 10000.
    return std::uint32_t(m_bytes[4]) | (std::uint32_t(m_bytes[5]) << 8) | (std::uint32_t(m_bytes[6]) << 16) |
           (std::uint32_t(m_bytes[7]) << 24);
}

void DbfHeader::setRecordCount(std::uint32_t count)
{
    for (int i = 0; i < 4; ++i)
        m_bytes[4 + i] = static_cast<std::uint8_t>(count >> (8 * i));
}

void DbfHeader::setWord(int at, int value)
{
    // Only the low 16 bits are kept: 0x1234 stores 0x34, then 0x12.
    m_bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    m_bytes[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

}  // namespace files

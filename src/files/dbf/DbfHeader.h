#pragma once

#include <QDate>

#include <array>
#include <cstdint>
#include <optional>

namespace files {

// The first 32 bytes of a DBF file. Integers are little-endian; nothing here trusts the values,
// the reader checks them against the file before use.
class DbfHeader {
public:
    static constexpr int kSize = 32;
    static constexpr std::uint8_t kVersion = 3;  // dBASE III without memo
    static constexpr int kCodePageByte = 29;

    std::array<std::uint8_t, kSize>& bytes() { return m_bytes; }
    const std::array<std::uint8_t, kSize>& bytes() const { return m_bytes; }

    std::uint8_t version() const { return m_bytes[0]; }
    void setVersion(std::uint8_t version) { m_bytes[0] = version; }

    // The date of the last change: nothing when the three bytes make no valid date.
    std::optional<QDate> date() const;
    bool hasDate(const QDate& day) const;
    // False when the date cannot be kept in the header (before 1900 or after 2155).
    bool setDate(const QDate& day);

    std::uint32_t recordCount() const;
    void setRecordCount(std::uint32_t count);

    int headerLength() const { return word(8); }
    void setHeaderLength(int length) { setWord(8, length); }

    int recordLength() const { return word(10); }
    void setRecordLength(int length) { setWord(10, length); }

    std::uint8_t codePageMark() const { return m_bytes[kCodePageByte]; }
    void setCodePageMark(std::uint8_t mark) { m_bytes[kCodePageByte] = mark; }

private:
    int word(int at) const { return m_bytes[at] | (m_bytes[at + 1] << 8); }
    void setWord(int at, int value);

    std::array<std::uint8_t, kSize> m_bytes{};
};

}  // namespace files

/*
 * Converts between QString and the two single-byte code pages with lookup tables. Decoding indexes
 * the page's 128-entry upper-half table, and encoding indexes a 65536-entry reverse table built
 * from that same half. Bytes below 0x80 pass through unchanged in both directions. encode fails on
 * the first character it cannot map, encodeLossy substitutes it, and encodeChar and canEncode test
 * a single character.
 */
#include "text/Codepage.h"

#include <array>
#include <memory>

namespace text {
namespace {

// Characters of the bytes 0x80..0xFF; the lower half of both pages is ASCII.
constexpr std::array<char16_t, 128> kWin1251 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,};

constexpr std::array<char16_t, 128> kDos866 = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

const std::array<char16_t, 128>& upperHalf(Codepage page)
{
    return page == Codepage::Win1251 ? kWin1251 : kDos866;
}

// The reverse tables, one byte per UTF-16 code unit (0: the page has no byte for it), are built
// once, on first use, and never change afterwards; a lookup is a plain index, as cheap for the
// thousands of characters of a statement's parameters as for one.
using ReverseTable = std::array<unsigned char, 0x10000>;

const ReverseTable& reverseTable(Codepage page)
{
    // The lambda and both tables are function-local statics, so both tables are built together on
    // the first call for either page, and C++ makes that initialization thread-safe. The heap
    // allocation keeps the 64 KiB arrays off the stack.
    static const auto build = [](const std::array<char16_t, 128>& half) {
        auto table = std::make_unique<ReverseTable>();
        table->fill(0);
        for (int i = 0; i < 128; ++i) {
            // Zero entries are skipped, so no character maps back to a byte the page lacks; each
            // stored byte is 0x80 plus the table position, e.g. position 5 gives byte 0x85.
            if (half[i] != 0)
                (*table)[half[i]] = static_cast<unsigned char>(0x80 + i);
        }
        return table;
    };
    static const std::unique_ptr<ReverseTable> win = build(kWin1251);
    static const std::unique_ptr<ReverseTable> dos = build(kDos866);
    // The reference stays valid for the life of the program, since the unique_ptrs are never
    // reset.
    return page == Codepage::Win1251 ? *win : *dos;
}

}  // namespace

QString decode(const QByteArray& bytes, Codepage page)
{
    const auto& half = upperHalf(page);
    // Each input byte yields exactly one UTF-16 unit, so the result is sized up front and filled
    // through a raw pointer with no reallocation.
    QString result(bytes.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            *out++ = QChar(b);
        else
            *out++ = QChar(half[b - 0x80] ? half[b - 0x80] : char16_t(0xFFFD));
    }
    return result;
}

std::optional<QByteArray> encode(const QString& text, Codepage page, QChar* badChar)
{
    const auto& reverse = reverseTable(page);
    // The same one-to-one size holds here: each character that succeeds writes one byte, and any
    // failure returns before the buffer is used.
    QByteArray result(text.size(), Qt::Uninitialized);
    char* out = result.data();
    for (const QChar ch : text) {
        // Each UTF-16 unit is looked up on its own, so a character above U+FFFF arrives as two
        // surrogate halves, neither of which has a byte, and the text fails.
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            *out++ = static_cast<char>(u);
            continue;
        }
        const unsigned char byte = reverse[u];
        // Only the first unmappable character is reported; the bytes written so far are discarded.
        if (byte == 0) {
            if (badChar)
                *badChar = ch;
            return std::nullopt;
        }
        *out++ = static_cast<char>(byte);
    }
    return result;
}

std::optional<char> encodeChar(QChar ch, Codepage page)
{
    const char16_t u = ch.unicode();
    if (u < 0x80)
        return static_cast<char>(u);
    const unsigned char byte = reverseTable(page)[u];
    if (byte == 0)
        return std::nullopt;
    return static_cast<char>(byte);
}

QByteArray encodeLossy(const QString& text, Codepage page, char replacement)
{
    const auto& reverse = reverseTable(page);
    QByteArray result;
    // Each character appends exactly one byte, either its own or the replacement, so the final
    // size equals text.size().
    result.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            result.append(static_cast<char>(u));
            continue;
        }
        const unsigned char byte = reverse[u];
        result.append(byte == 0 ? replacement : static_cast<char>(byte));
    }
    return result;
}

bool canEncode(char32_t codePoint, Codepage page)
{
    if (codePoint < 0x80)
        return true;
    // Code points above the 16-bit range cannot index the reverse table, so no page byte maps to
    // them.
    if (codePoint > 0xFFFF)
        return false;
    return reverseTable(page)[codePoint] != 0;
}

}  // namespace text

#pragma once

#include "text/Codepage.h"

#include <cstdint>

namespace files {

// The code-page class of a DBF file, kept in byte 29 of its header. The values are the
// argument of DbfTable::writeCodePageMark.
enum class DbfCodePage { Windows = 0, Oem = 1, None = 2 };

constexpr std::uint8_t kDbfMarkWindows = 87;  // 'W'
constexpr std::uint8_t kDbfMarkOem = 38;      // '&'
// The language-driver byte other programs write for Russian Windows (code page 1251).
constexpr std::uint8_t kDbfMarkRussianWindows = 0xC9;

constexpr DbfCodePage dbfCodePageOfMark(std::uint8_t mark)
{
    return mark == kDbfMarkWindows || mark == kDbfMarkRussianWindows ? DbfCodePage::Windows
           : mark == kDbfMarkOem                                    ? DbfCodePage::Oem
                                                                    : DbfCodePage::None;
}

constexpr std::uint8_t dbfMarkOfCodePage(DbfCodePage page)
{
    return page == DbfCodePage::Windows ? kDbfMarkWindows : page == DbfCodePage::Oem ? kDbfMarkOem : 0;
}

// The bytes of character fields: DOS 866 in an OEM file, Windows-1251 in every other.
constexpr text::Codepage dbfTextCodepage(DbfCodePage page)
{
    return page == DbfCodePage::Oem ? text::Codepage::Dos866 : text::Codepage::Win1251;
}

}  // namespace files

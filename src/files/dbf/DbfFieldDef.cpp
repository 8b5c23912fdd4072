/*
 * Maps between DbfFieldType values and the one-byte type letters of a descriptor, and turns a
 * 32-byte descriptor into a DbfFieldDef and back. Name bytes pass through the text codec of the
 * table's code page. `offset` is never touched here.
 */
#include "files/dbf/DbfFieldDef.h"

#include <algorithm>
#include <cstring>

namespace files {

std::uint8_t DbfFieldDef::letterOf(DbfFieldType type)
{
    switch (type) {
    case DbfFieldType::Logical:
        return 'L';
    case DbfFieldType::Date:
        return 'D';
    case DbfFieldType::Float:
        return 'F';
    case DbfFieldType::Numeric:
        return 'N';
    case DbfFieldType::Character:
    case DbfFieldType::Other:
        break;
    }
    // Other falls through to 'C' as well. toDescriptor writes the stored `letter` member, not this
    // result, so a letter read from a file survives.
    return 'C';
}

DbfFieldType DbfFieldDef::typeOfLetter(std::uint8_t letter)
{
    switch (letter) {
    case 'L':
        return DbfFieldType::Logical;
    case 'D':
        return DbfFieldType::Date;
    case 'F':
        return DbfFieldType::Float;
    case 'N':
        return DbfFieldType::Numeric;
    case 'C':
        return DbfFieldType::Character;
    default:
        return DbfFieldType::Other;
    }
}

DbfFieldDef DbfFieldDef::fromDescriptor(const std::uint8_t* bytes, DbfCodePage page)
{
    DbfFieldDef field;
    // The name is zero-filled; a writer that forgot the zero is stopped by the 11-byte limit.
    const auto* nameEnd = static_cast<const std::uint8_t*>(std::memchr(bytes, 0, kMaxNameLength + 1));
    // With no zero among bytes 0..10 the name takes all 11 bytes; a zero at byte 4 gives a 4-byte
    // name.
    const int nameLength = nameEnd ? int(nameEnd - bytes) : kMaxNameLength + 1;
    field.name = text::decode(QByteArray(reinterpret_cast<const char*>(bytes), nameLength), dbfTextCodepage(page))
                     .trimmed()
                     .toUpper();
    // Bytes 11, 16 and 17 hold the type letter, the length and the decimal count; all other
    // descriptor bytes are ignored.
    field.letter = bytes[11];
    field.type = typeOfLetter(field.letter);
    field.length = bytes[16];
    field.decimals = bytes[17];
    return field;
}

DbfFieldDef::Descriptor DbfFieldDef::toDescriptor(DbfCodePage page) const
{
    Descriptor bytes{};
    // Characters the code page cannot encode become '_'. The copy keeps at most 10 bytes, so byte
    // 10 stays zero from the value-initialised array and ends the name.
    const QByteArray encoded = text::encodeLossy(name.left(kMaxNameLength), dbfTextCodepage(page), '_');
    std::memcpy(bytes.data(), encoded.constData(), std::min<std::size_t>(encoded.size(), kMaxNameLength));
    bytes[11] = letter;
    bytes[16] = static_cast<std::uint8_t>(length);
    bytes[17] = static_cast<std::uint8_t>(decimals);
    return bytes;
}

}  // namespace files

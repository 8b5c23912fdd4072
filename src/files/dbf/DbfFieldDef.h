#pragma once

#include "files/dbf/DbfCodePage.h"

#include <QString>

#include <array>
#include <cstdint>

namespace files {

// The type numbers of DbfTable::fieldType and DbfTable::addField.
enum class DbfFieldType { Logical = 0, Date = 1, Float = 2, Numeric = 3, Character = 4, Other = 5 };

// One field of a DBF file: its 32-byte descriptor and where its text lies in a record.
struct DbfFieldDef {
    static constexpr int kDescriptorSize = 32;
    static constexpr int kMaxNameLength = 10;
    using Descriptor = std::array<std::uint8_t, kDescriptorSize>;

    QString name;                          // upper case, at most 10 characters
    DbfFieldType type = DbfFieldType::Character;
    std::uint8_t letter = 'C';             // the type letter as stored, kept for unknown types
    int length = 0;                        // 1..255
    int decimals = 0;
    int offset = 0;                        // from the start of the record, past the deletion mark

    // The letter a type is written with; Other has none of its own.
    static std::uint8_t letterOf(DbfFieldType type);
    static DbfFieldType typeOfLetter(std::uint8_t letter);

    // The field of a descriptor read from a file; `offset` is left for the caller to set.
    static DbfFieldDef fromDescriptor(const std::uint8_t* bytes, DbfCodePage page);
    Descriptor toDescriptor(DbfCodePage page) const;
};

}  // namespace files

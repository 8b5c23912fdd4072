#pragma once

#include "files/dbf/DbfFieldDef.h"
#include "files/dbf/DbfHeader.h"

#include <vector>

namespace files {

class DbfFile;

// The header and field descriptors of an open DBF file.
struct DbfLayout {
    DbfHeader header;
    std::vector<DbfFieldDef> fields;
};

// Reads the header and the descriptors and checks them against the file: the descriptors lie
// inside the header, every field lies inside the record, every counted record inside the file.
// A file that breaks any of these raises DbfError ("ReadHeader: ...") and nothing is read past
// its end, whatever its header says.
DbfLayout readDbfLayout(const DbfFile& file);

}  // namespace files

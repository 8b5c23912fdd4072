#pragma once

#include <QtGlobal>

namespace files {

// What the central directory needs of one entry already written into the archive.
struct WrittenZipEntry {
    quint32 dosDateTime = 0;       // date in the high 16 bits, time in the low 16
    quint32 crc32 = 0;             // of the uncompressed data
    quint64 offset = 0;            // of the entry's local header
    quint64 compressedSize = 0;
    quint64 uncompressedSize = 0;
    quint32 attributes = 0;        // Windows file attributes of the source file
};

}  // namespace files

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace files {

// What came out of an archive: the files written (full paths, in the archive's order) and the
// entry names that were not written because they would have landed outside the folder.
struct ZipExtraction {
    QStringList files;
    QStringList refused;
};

// How much an archive may unpack to. A stored archive comes from the database and, through the
// Department, from elsewhere: a few kilobytes can unpack to gigabytes and fill the disk.
struct ZipLimits {
    qint64 maxEntryBytes = 1024LL * 1024 * 1024;  // the unpacked size of one entry
    qint64 maxRatio = 1000;                        // unpacked to packed, for entries above ratioFloorBytes
    qint64 ratioFloorBytes = 4LL * 1024 * 1024;    // small entries of repeated bytes are ordinary
};

// Writes every entry of the archive held in `archive` below `folder` (which must exist),
// keeping the entries' sub-folders. Names written by our zip writer (DOS 866, backslashes) and
// names marked as UTF-8 are both read back. An entry whose name is absolute or climbs out with
// ".." is skipped and listed in `refused`. A damaged archive or entry throws core::AppError.
// An entry that unpacks past `limits` (by what its header says or by what actually comes out)
// throws core::AppError naming it; the files already written by this call are removed, so
// nothing half-written is left behind.
ZipExtraction extractZip(const QByteArray& archive, const QString& folder, const ZipLimits& limits = {});

// The path below the target folder that a raw entry name stands for ("a\b.doc" -> "a/b.doc"),
// or nothing when the name is empty, absolute ("/x", "\x", "C:x") or climbs out with "..".
// `utf8` says the name is marked as UTF-8; otherwise it is DOS 866.
std::optional<QString> safeEntryPath(const QByteArray& rawName, bool utf8);

}  // namespace files

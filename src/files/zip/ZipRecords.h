#pragma once

#include "files/zip/WrittenZipEntry.h"

#include <QByteArray>
#include <QString>

class QDateTime;
class QFileInfo;

// The records of a zip archive as this writer lays them out: every entry deflated, flags 2,
// no extra fields, no data descriptor, no zip64 records. All numbers little-endian.
namespace files::zip {

constexpr int kLocalHeaderSize = 30;
constexpr int kCentralHeaderSize = 46;
constexpr int kEndRecordSize = 22;
// Where CRC-32 and the two sizes sit in the local header; they are written there once the
// entry's data are complete.
constexpr int kLocalCrcOffset = 14;

// The largest size or offset the 32-bit fields hold: 0xFFFFFFFF itself tells readers to look
// for zip64 records, which this writer never writes.
constexpr quint64 kMaxOffset = 0xFFFFFFFEu;
// Likewise 0xFFFF in the entry counts of the end record.
constexpr int kMaxEntries = 0xFFFE;
constexpr int kMaxNameLength = 0xFFFF;

// The local header with zero CRC and sizes, followed by the name.
QByteArray localHeader(quint32 dosDateTime, const QByteArray& name);

// CRC-32, compressed and uncompressed size as they go at kLocalCrcOffset.
QByteArray crcAndSizes(const WrittenZipEntry& entry);

// The central directory header of an entry, followed by its name.
QByteArray centralHeader(const WrittenZipEntry& entry, const QByteArray& name);

QByteArray endRecord(int entries, quint64 centralSize, quint64 centralOffset);

// The local time as an MS-DOS date-time; times outside 1980..2107 are held at the nearest end.
quint32 dosDateTime(const QDateTime& time);

// The attributes a Windows file of this kind would carry: archive, read-only when the owner
// cannot write, hidden for a dot file.
quint32 windowsAttributes(const QFileInfo& file);

// Refuses a name the 16-bit length fields cannot hold.
void ensureNameFits(const QByteArray& name, const QString& sourceName);

}  // namespace files::zip

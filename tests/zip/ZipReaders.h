#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Independent readers of the archives the tests write: Info-ZIP unzip, libzip with its
// consistency check, and a plain walk over the records as they lie in the file.
namespace ziptest {

struct ProcessResult {
    int exitCode = -1;
    QString output;
};

// Runs the program to its end; `utf8Locale` runs it in the C.UTF-8 locale, for readers that
// convert names into the locale's character set.
ProcessResult runProgram(const QString& program, const QStringList& arguments, bool utf8Locale = false);

// An entry as libzip reads it (opened with ZIP_CHECKCONS).
struct LibzipEntry {
    QByteArray rawName;
    QByteArray data;
    quint32 crc = 0;
    quint64 compressedSize = 0;
};

// Empty with `error` set when libzip refuses the archive or an entry. `checkConsistency` opens
// with ZIP_CHECKCONS, which also refuses two entries of the same name.
std::vector<LibzipEntry> readWithLibzip(const QString& archive, QString* error, bool checkConsistency = true);

// One entry: its central header and the local header it points to.
struct RawEntry {
    // central header
    quint32 centralSignature = 0;
    quint16 madeBy = 0, centralNeeded = 0, centralFlags = 0, centralMethod = 0;
    quint32 centralDateTime = 0, centralCrc = 0, centralCompressed = 0, centralSize = 0;
    quint16 centralExtra = 0, comment = 0, diskStart = 0, internalAttributes = 0;
    quint32 externalAttributes = 0, localOffset = 0;
    QByteArray centralName;
    // local header
    quint32 localSignature = 0;
    quint16 localNeeded = 0, localFlags = 0, localMethod = 0;
    quint32 localDateTime = 0, localCrc = 0, localCompressed = 0, localSize = 0;
    quint16 localExtra = 0;
    QByteArray localName;
    QByteArray compressedData;
};

struct RawArchive {
    quint32 endSignature = 0;
    quint16 thisDisk = 0, centralDisk = 0, entriesOnDisk = 0, entriesTotal = 0;
    quint32 centralSize = 0, centralOffset = 0;
    quint16 commentLength = 0;
    qint64 endPosition = 0;
    std::vector<RawEntry> entries;
};

// Walks the end record, the central directory and the local headers of an archive without
// a comment. Fails the current test on records that run past the file.
RawArchive parseRaw(const QByteArray& archive);

QByteArray readAll(const QString& path);
void writeFile(const QString& path, const QByteArray& data);
// Reproducible bytes that deflate cannot shrink.
QByteArray randomBytes(qsizetype size, quint32 seed);
// Text with repeats, as documents have.
QByteArray sampleText(qsizetype size);

// The raw deflate stream zlib makes of `data` in one call.
QByteArray rawDeflate(const QByteArray& data, int level, int strategy);

// Both `unzip -t` and libzip's consistency check accept the archive.
::testing::AssertionResult readersAccept(const QString& archive);

// The same for an archive that holds one name twice, which the zip format allows but libzip's
// consistency check refuses by rule: unzip -t, libzip refusing with "file exists" and nothing
// else, then reading every entry (and its CRC) without the check.
::testing::AssertionResult readersAcceptDuplicateNames(const QString& archive);

}  // namespace ziptest

// Readable QString values in assertion messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

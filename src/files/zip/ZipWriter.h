#pragma once

#include "files/zip/WrittenZipEntry.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace files {

// Writes a new zip archive of disk files, one archive at a time: setCompression, create,
// addFile/addFileCopy any number of times, close. Every entry is deflated; names are stored
// relative to the base folder in DOS 866 with backslashes. The archive file is not held open
// between calls. Every failure throws ZipWriteError; an add that fails leaves the archive as it
// was before it. Archives stay within the classic format: entries and the archive below 4 GiB,
// names up to 65 535 bytes, at most 65 534 entries; what would exceed that is refused.
// Not thread-safe; the program calls it from the GUI thread.
class ZipWriter {
public:
    // Called between blocks of a file being packed (about every 128 KiB read) with the bytes
    // read so far and the file's size, so the window can repaint during a long add. To stop,
    // it throws: the add ends as a failed one does (the archive as it was before it) and the
    // exception goes on to the caller.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // Strategy 0 default, 1 filtered, 2 Huffman only; level 0 to 9, or -1 for zlib's default.
    void setCompression(int strategy, int level);

    // Creates (truncates) the archive file and starts an empty entry list.
    void create(const QString& archiveName, const QString& baseFolder);

    // Packs one file. Does nothing when no archive is open.
    void addFile(const QString& fileName, const Progress& progress = {});

    // Packs a copy of the file made under `copyName` (overwritten, deleted again afterwards in
    // every case), for a file another program holds; the entry is named after the copy. When
    // both names are the same file, packs the file itself.
    void addFileCopy(const QString& fileName, const QString& copyName, const Progress& progress = {});

    // Appends the central directory and the end record and forgets the archive. Does nothing
    // when no archive is open.
    void close();

    bool isOpen() const { return !m_archiveName.isEmpty(); }
    const QString& archiveName() const { return m_archiveName; }

private:
    struct Entry {
        QByteArray name;
        WrittenZipEntry header;
    };

    void addEntry(const QString& fileName, const Progress& progress);
    void reset();

    QString m_archiveName;
    QString m_baseFolder;
    int m_level = -1;
    int m_strategy = 0;
    std::vector<Entry> m_entries;
    quint64 m_centralSize = 0;
};

}  // namespace files

#pragma once

#include "files/zip/CompressionMode.h"
#include "files/zip/DeflateStream.h"
#include "files/zip/ZipWriteError.h"
#include "files/zip/WrittenZipEntry.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace files::zip {

// One entry being appended to an archive: the local header at the archive's end, then the
// deflated data, then CRC and sizes written back into the header. An entry that is not
// committed is cut off the archive again when the writer goes, so a failed add leaves the
// archive exactly as it was before.
class ZipEntryWriter {
public:
    // Opens the archive (which must exist) and appends the local header with `name`.
    // ZipWriteError Open, naming the archive, when that fails.
    ZipEntryWriter(const QString& archiveName, const QByteArray& name, quint32 dosDateTime,
                   const DeflateSettings& settings);
    ~ZipEntryWriter();
    ZipEntryWriter(const ZipEntryWriter&) = delete;
    ZipEntryWriter& operator=(const ZipEntryWriter&) = delete;

    quint64 headerOffset() const { return m_headerOffset; }
    // The archive's size once this entry is in: where the next header would start.
    quint64 endOffset() const { return m_endOffset; }

    // Compresses a block of the source; false when deflate or the archive failed to take it.
    bool write(const char* data, qsizetype size);

    // Ends the data and writes CRC and sizes into the local header; ZipWriteError Close, naming
    // the archive, when that fails. The attributes of the result are left to the caller.
    WrittenZipEntry finish();

    // Keeps the entry in the archive.
    void commit() { m_committed = true; }

private:
    bool writeData(const char* data, qsizetype size);
    [[noreturn]] void fail(ZipWriteError::Code code, const QString& text) const;

    QString m_archiveName;
    QFile m_archive;
    quint64 m_headerOffset = 0;
    quint64 m_dataStart = 0;
    quint64 m_endOffset = 0;
    quint32 m_dosDateTime;
    quint32 m_crc = 0;
    quint64 m_totalIn = 0;
    std::optional<DeflateStream> m_deflate;
    bool m_headerStarted = false;
    bool m_committed = false;
};

}  // namespace files::zip

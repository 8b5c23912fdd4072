/*
 * Appends one archive entry. The constructor writes a header with zero CRC and sizes at the
 * archive's current end. Each write feeds the CRC and the deflate stream, whose sink appends
 * straight to the file. Finish seeks back to patch CRC and sizes into the header. Unless commit
 * was called, the destructor cuts the file back to the header's offset, removing the header and
 * all data.
 */
#include "files/zip/ZipEntryWriter.h"

#include "files/zip/ZipWriteError.h"
#include "files/zip/ShortenedPath.h"
#include "files/zip/ZipRecords.h"

#include <zlib.h>

namespace files::zip {
namespace {

// Compressed data leave in blocks this large: few system calls, little memory.
constexpr qsizetype kOutputBufferSize = 128 * 1024;

}  // namespace

ZipEntryWriter::ZipEntryWriter(const QString& archiveName, const QByteArray& name, quint32 dosDateTime,
                               const DeflateSettings& settings)
    : m_archiveName(archiveName), m_archive(archiveName), m_dosDateTime(dosDateTime), m_crc(crc32(0, nullptr, 0))
{
    // The sink is the only path by which compressed bytes reach the file, so m_endOffset counts
    // exactly what was appended after the header.
    m_deflate.emplace(settings, kOutputBufferSize,
                      [this](const char* data, qsizetype size) { return writeData(data, size); });
    if (!m_archive.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        fail(ZipWriteError::Open, QStringLiteral("Ошибка при открытии "));
    m_headerOffset = static_cast<quint64>(m_archive.size());
    const QByteArray header = localHeader(dosDateTime, name);
    if (!m_archive.seek(static_cast<qint64>(m_headerOffset)) || m_archive.write(header) != header.size()) {
        // The destructor does not run for a constructor that throws.
        m_archive.resize(static_cast<qint64>(m_headerOffset));
        fail(ZipWriteError::Open, QStringLiteral("Ошибка при открытии "));
    }
    m_dataStart = m_headerOffset + static_cast<quint64>(header.size());
    m_endOffset = m_dataStart;
    m_headerStarted = true;
}

ZipEntryWriter::~ZipEntryWriter()
{
    if (m_headerStarted && !m_committed)
        m_archive.resize(static_cast<qint64>(m_headerOffset));
}

bool ZipEntryWriter::write(const char* data, qsizetype size)
{
    // CRC and byte count are taken over the uncompressed input, before deflate sees it.
    m_crc = static_cast<quint32>(crc32_z(m_crc, reinterpret_cast<const Bytef*>(data), static_cast<z_size_t>(size)));
    m_totalIn += static_cast<quint64>(size);
    return m_deflate->write(data, size);
}

WrittenZipEntry ZipEntryWriter::finish()
{
    if (!m_deflate->finish())
        fail(ZipWriteError::Close, QStringLiteral("Ошибка при закрытии "));
    WrittenZipEntry entry;
    entry.dosDateTime = m_dosDateTime;
    entry.crc32 = m_crc;
    entry.offset = m_headerOffset;
    // Everything between the header's end and the last sink write is compressed data. E.g. a
    // header at 1000 with a 7-byte name gives m_dataStart 1037, and data ending at 1537 gives 500.
    entry.compressedSize = m_endOffset - m_dataStart;
    entry.uncompressedSize = m_totalIn;
    const QByteArray patch = crcAndSizes(entry);
    if (!m_archive.seek(static_cast<qint64>(m_headerOffset + kLocalCrcOffset)) || m_archive.write(patch) != patch.size())
        fail(ZipWriteError::Close, QStringLiteral("Ошибка при закрытии "));
    return entry;
}

bool ZipEntryWriter::writeData(const char* data, qsizetype size)
{
    if (m_archive.write(data, size) != size)
        return false;
    m_endOffset += static_cast<quint64>(size);
    return true;
}

void ZipEntryWriter::fail(ZipWriteError::Code code, const QString& text) const
{
    throw ZipWriteError(code, text + shortenedPath(m_archiveName));
}

}  // namespace files::zip

/*
 * Builds an archive in steps that each reopen the file. Create empties it, and every add appends
 * one entry through ZipEntryWriter and records that entry's name and header in memory. Close
 * writes the central directory and end record after the last entry. Between calls the writer holds
 * the archive name, the base folder for entry names, the recorded entries and the directory's
 * running size. Create and close both clear that state. A file refused by a 32-bit limit is cut
 * off again, so the archive stays as it was.
 */
#include "files/zip/ZipWriter.h"

#include "files/zip/CompressionMode.h"
#include "files/zip/ZipWriteError.h"
#include "files/zip/ShortenedPath.h"
#include "files/zip/ZipEntryName.h"
#include "files/zip/ZipEntryWriter.h"
#include "files/zip/ZipRecords.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <filesystem>
#include <system_error>
#include <vector>

namespace files {
namespace {

// Eight blocks of 16 KiB: the window gets its chance to repaint once per block.
constexpr qint64 kReadBlockSize = 128 * 1024;

std::filesystem::path toPath(const QString& name)
{
    return std::filesystem::path(name.toStdU16String());
}

bool sameFile(const QString& a, const QString& b)
{
    std::error_code error;
    // Any error, such as a copy that does not exist yet, counts as not the same file.
    return std::filesystem::equivalent(toPath(a), toPath(b), error) && !error;
}

ZipWriteError openError(const QString& name)
{
    return ZipWriteError(ZipWriteError::Open, QStringLiteral("Ошибка при открытии ") + shortenedPath(name));
}

ZipWriteError readError(const QString& name)
{
    return ZipWriteError(ZipWriteError::Read, QStringLiteral("Ошибка чтения из ") + shortenedPath(name));
}

ZipWriteError writeError(const QString& name)
{
    return ZipWriteError(ZipWriteError::Write, QStringLiteral("Ошибка записи в ") + shortenedPath(name));
}

ZipWriteError fileTooLarge(const QString& fileName)
{
    return ZipWriteError(ZipWriteError::Write, QStringLiteral("Файл %1 больше 4 ГБ: в архив zip его поместить нельзя")
                                             .arg(shortenedPath(fileName)));
}

ZipWriteError archiveTooLarge(const QString& archiveName, const QString& fileName)
{
    return ZipWriteError(ZipWriteError::Write,
                      QStringLiteral("Архив %1 стал бы больше 4 ГБ: файл %2 в него не добавлен")
                          .arg(shortenedPath(archiveName), shortenedPath(fileName)));
}

ZipWriteError tooManyEntries(const QString& archiveName, const QString& fileName)
{
    return ZipWriteError(ZipWriteError::Write,
                      QStringLiteral("В архиве %1 уже 65 534 файла: файл %2 в него не добавлен")
                          .arg(shortenedPath(archiveName), shortenedPath(fileName)));
}

// Feeds the whole source to the entry. The size taken when the file was opened must match what
// is read: otherwise the entry would disagree with the file it claims to be.
void compressFile(QFile& source, qint64 size, const QString& fileName, zip::ZipEntryWriter& entry,
                  const QString& archiveName, const ZipWriter::Progress& progress)
{
    std::vector<char> block(static_cast<std::size_t>(kReadBlockSize));
    qint64 total = 0;
    for (;;) {
        const qint64 count = source.read(block.data(), kReadBlockSize);
        if (count < 0)
            throw readError(fileName);
        if (count == 0)
            break;
        total += count;
        // A file that grows while it is read is caught here rather than after 4 GiB of work.
        if (total > size)
            throw readError(fileName);
        if (!entry.write(block.data(), count))
            throw writeError(archiveName);
        // Reports the bytes read so far against the expected size after every block.
        if (progress)
            progress(total, size);
    }
    // A file that shrank while it was read ends early and is refused here.
    if (total != size)
        throw readError(fileName);
}

}  // namespace

void ZipWriter::setCompression(int strategy, int level)
{
    // Only stored here. addEntry turns them into deflate settings for each file, so a change
    // applies from the next file on.
    m_strategy = strategy;
    m_level = level;
}

void ZipWriter::create(const QString& archiveName, const QString& baseFolder)
{
    // Drops the previous archive's state first, so even a failed create keeps nothing of it.
    reset();
    QFile archive(archiveName);
    if (!archive.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw ZipWriteError(ZipWriteError::Create, QStringLiteral("Ошибка при создании ") + shortenedPath(archiveName));
    }
    m_archiveName = archiveName;
    m_baseFolder = baseFolder;
}

void ZipWriter::addFile(const QString& fileName, const Progress& progress)
{
    if (isOpen())
        addEntry(fileName, progress);
}

void ZipWriter::addFileCopy(const QString& fileName, const QString& copyName, const Progress& progress)
{
    if (!isOpen())
        return;
    // A copy over the source itself would destroy it, and deleting "the copy" would lose it.
    if (fileName == copyName || sameFile(fileName, copyName)) {
        addEntry(fileName, progress);
        return;
    }
    // Runs on every exit, success included, so the copy exists only while it is being packed.
    const auto removeCopy = qScopeGuard([&copyName] { QFile::remove(copyName); });
    std::error_code error;
    std::filesystem::copy_file(toPath(fileName), toPath(copyName), std::filesystem::copy_options::overwrite_existing,
                               error);
    // Packing an older file left under the copy's name would be worse than stopping here. The
    // message names the file at fault: the source when it cannot be read, else the copy.
    if (error) {
        QFile source(fileName);
        throw openError(source.open(QIODevice::ReadOnly) ? copyName : fileName);
    }
    // The entry carries the time of the file itself, not of the moment it was copied.
    std::filesystem::last_write_time(toPath(copyName), std::filesystem::last_write_time(toPath(fileName), error), error);
    addEntry(copyName, progress);
}

void ZipWriter::addEntry(const QString& fileName, const Progress& progress)
{
    QFile source(fileName);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw openError(fileName);
    const QFileInfo info(fileName);
    // The size is taken from the open file before reading, and compressFile holds the data read to
    // it.
    const qint64 size = source.size();
    const QByteArray name = zip::entryName(fileName, m_baseFolder);
    // Name, size and count checks run before the archive is touched, so a refusal here needs no
    // cleanup.
    zip::ensureNameFits(name, fileName);
    if (static_cast<quint64>(size) > zip::kMaxOffset)
        throw fileTooLarge(fileName);
    // The central directory would grow by the 46-byte header plus the name; a 7-byte name adds 53.
    const quint64 centralSize = m_centralSize + zip::kCentralHeaderSize + static_cast<quint64>(name.size());
    // At most 65534 entries, and the central directory must also stay within kMaxOffset.
    if (m_entries.size() >= static_cast<std::size_t>(zip::kMaxEntries) || centralSize > zip::kMaxOffset)
        throw tooManyEntries(m_archiveName, fileName);

    const zip::DeflateSettings settings = zip::parseCompressionMode(zip::compressionMode(m_strategy, m_level));
    zip::ZipEntryWriter entry(m_archiveName, name, zip::dosDateTime(info.lastModified()), settings);
    // The header alone may already push the archive past the limit.
    if (entry.endOffset() > zip::kMaxOffset)
        throw archiveTooLarge(m_archiveName, fileName);

    // Any throw from here up to commit leaves the entry uncommitted, and its destructor cuts the
    // archive back to the header's offset.
    compressFile(source, size, fileName, entry, m_archiveName, progress);
    source.close();

    WrittenZipEntry header = entry.finish();
    header.attributes = zip::windowsAttributes(info);
    // Checked again once the compressed size is known.
    if (entry.endOffset() > zip::kMaxOffset)
        throw archiveTooLarge(m_archiveName, fileName);
    entry.commit();
    // The entry and the directory size are recorded only after commit, so the memory state and the
    // file agree.
    m_entries.push_back({name, header});
    m_centralSize = centralSize;
}

void ZipWriter::close()
{
    if (!isOpen())
        return;
    // Runs on success and on throw alike. After close, successful or not, the writer holds no
    // archive.
    const auto forget = qScopeGuard([this] { reset(); });
    const auto closeError = [this] {
        return ZipWriteError(ZipWriteError::Close, QStringLiteral("Ошибка при закрытии ") + shortenedPath(m_archiveName));
    };
    QFile archive(m_archiveName);
    if (!archive.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        throw closeError();
    // Entries were appended one after another, so the central directory starts at the file's
    // current end.
    const qint64 centralOffset = archive.size();
    if (static_cast<quint64>(centralOffset) > zip::kMaxOffset)
        throw closeError();
    QByteArray tail;
    tail.reserve(static_cast<qsizetype>(m_centralSize) + zip::kEndRecordSize);
    for (const Entry& entry : m_entries)
        tail += zip::centralHeader(entry.header, entry.name);
    // This argument is read before the append, so it is the central directory's size alone,
    // without the end record.
    tail += zip::endRecord(static_cast<int>(m_entries.size()), static_cast<quint64>(tail.size()),
                           static_cast<quint64>(centralOffset));
    if (!archive.seek(centralOffset) || archive.write(tail) != tail.size()) {
        // Cutting the partial tail back leaves the entries in the file but no directory.
        archive.resize(centralOffset);
        throw closeError();
    }
}

void ZipWriter::reset()
{
    m_archiveName.clear();
    m_baseFolder.clear();
    m_entries.clear();
    m_centralSize = 0;
}

}  // namespace files

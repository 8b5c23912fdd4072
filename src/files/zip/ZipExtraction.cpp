#include "files/zip/ZipExtraction.h"

#include "core/AppError.h"
#include "files/zip/ShortenedPath.h"
#include "text/Codepage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <zip.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace files {
namespace {

struct ArchiveDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryClose {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveDiscard>;
using EntryHandle = std::unique_ptr<zip_file_t, EntryClose>;
using SourceHandle = std::unique_ptr<zip_source_t, SourceFree>;

constexpr zip_uint64_t kReadBlock = 64 * 1024;

core::AppError damaged(const QString& detail)
{
    return core::AppError(QStringLiteral("Архив присоединённых файлов повреждён: ") + detail);
}

QString libzipMessage(zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

ArchiveHandle openArchive(const QByteArray& archive)
{
    zip_error_t error;
    zip_error_init(&error);
    // The source reads the caller's bytes in place; they outlive the archive handle.
    SourceHandle source(zip_source_buffer_create(archive.constData(), static_cast<zip_uint64_t>(archive.size()), 0, &error));
    if (!source) {
        const QString message = libzipMessage(&error);
        zip_error_fini(&error);
        throw damaged(message);
    }
    ArchiveHandle handle(zip_open_from_source(source.get(), ZIP_RDONLY, &error));
    if (!handle) {
        const QString message = libzipMessage(&error);
        zip_error_fini(&error);
        throw damaged(message);
    }
    (void)source.release();  // the archive owns its source now
    zip_error_fini(&error);
    return handle;
}

// libzip reads a name strictly as CP 437 unless it is marked UTF-8: a name with bytes above 0x7F
// that comes back unchanged is marked UTF-8.
bool markedUtf8(zip_t* archive, zip_uint64_t index, const QByteArray& raw)
{
    const char* strict = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
    return strict && raw == QByteArray(strict);
}

bool hasHighBytes(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) > 0x7F)
            return true;
    }
    return false;
}

core::AppError tooLarge(const QString& name)
{
    return core::AppError(QStringLiteral("Файл \"%1\" из архива присоединённых файлов не распакован: "
                                         "его распакованный размер превышает допустимый.").arg(name));
}

// The unpacked size an entry may reach: the size limit, and for an entry past the floor, the
// ratio to its packed size.
qint64 allowedBytes(const ZipLimits& limits, qint64 packedBytes)
{
    const qint64 byRatio = std::max(limits.ratioFloorBytes, packedBytes * limits.maxRatio);
    return std::min(limits.maxEntryBytes, byRatio);
}

// The entry's header may lie about its size: what comes out is counted too.
void writeEntry(zip_t* archive, zip_uint64_t index, const QString& target, const QString& name, qint64 allowed)
{
    EntryHandle entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        throw damaged(name + QStringLiteral(" (") + QString::fromLocal8Bit(zip_strerror(archive)) + u')');
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw core::AppError(QStringLiteral("Ошибка записи в ") + shortenedPath(target));
    // A failure half-way leaves no half-written file behind.
    auto removePartial = qScopeGuard([&file] { file.remove(); });
    std::vector<char> block(kReadBlock);
    qint64 written = 0;
    for (;;) {
        // libzip checks the entry's CRC when its end is read and reports a mismatch here.
        const zip_int64_t count = zip_fread(entry.get(), block.data(), kReadBlock);
        if (count < 0)
            throw damaged(name + QStringLiteral(" (") + QString::fromLocal8Bit(zip_file_strerror(entry.get())) + u')');
        if (count == 0)
            break;
        written += count;
        if (written > allowed)
            throw tooLarge(name);
        if (file.write(block.data(), count) != count)
            throw core::AppError(QStringLiteral("Ошибка записи в ") + shortenedPath(target));
    }
    removePartial.dismiss();
}

}  // namespace

std::optional<QString> safeEntryPath(const QByteArray& rawName, bool utf8)
{
    QString name = utf8 ? QString::fromUtf8(rawName) : text::decode(rawName, text::Codepage::Dos866);
    name.replace(u'\\', u'/');
    if (name.isEmpty() || name.startsWith(u'/') || (name.size() >= 2 && name[1] == u':'))
        return std::nullopt;
    QStringList parts;
    for (const QString& part : name.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return std::nullopt;
        if (part != QLatin1String("."))
            parts << part;
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u'/') + (name.endsWith(u'/') ? QStringLiteral("/") : QString());
}

ZipExtraction extractZip(const QByteArray& archive, const QString& folder, const ZipLimits& limits)
{
    ArchiveHandle handle = openArchive(archive);
    ZipExtraction result;
    // Whatever goes wrong half-way, the files this call wrote go with it.
    auto removeWritten = qScopeGuard([&result] {
        for (const QString& path : std::as_const(result.files))
            QFile::remove(path);
    });
    const QDir root(folder);
    const QString base = root.absolutePath() + u'/';
    const zip_int64_t count = zip_get_num_entries(handle.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(handle.get(), index, ZIP_FL_ENC_RAW, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            throw damaged(QString::fromLocal8Bit(zip_strerror(handle.get())));
        const QByteArray raw(stat.name);
        const bool utf8 = hasHighBytes(raw) && markedUtf8(handle.get(), index, raw);
        const std::optional<QString> relative = safeEntryPath(raw, utf8);
        if (!relative) {
            result.refused << (utf8 ? QString::fromUtf8(raw) : text::decode(raw, text::Codepage::Dos866));
            continue;
        }
        // Joined by hand: QDir::filePath takes a name that starts with ":" for a resource path and
        // gives it back as it is, so the file would land in the working folder.
        const QString target = base + *relative;
        if (relative->endsWith(u'/')) {
            QDir().mkpath(target);
            continue;
        }
        const qint64 packed = (stat.valid & ZIP_STAT_COMP_SIZE) ? qint64(stat.comp_size) : qint64(archive.size());
        const qint64 allowed = allowedBytes(limits, packed);
        if ((stat.valid & ZIP_STAT_SIZE) && qint64(stat.size) > allowed)
            throw tooLarge(*relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        writeEntry(handle.get(), index, target, *relative, allowed);
        if (stat.valid & ZIP_STAT_MTIME) {
            QFile file(target);
            if (file.open(QIODevice::ReadWrite))
                file.setFileTime(QDateTime::fromSecsSinceEpoch(stat.mtime), QFileDevice::FileModificationTime);
        }
        result.files << target;
    }
    removeWritten.dismiss();
    return result;
}

}  // namespace files

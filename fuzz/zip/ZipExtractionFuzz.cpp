// Feeds arbitrary bytes to the unpacking of a stored archive into a scratch folder, with small
// limits so that a bomb is met within the fuzzer's memory. A refusal (core::AppError) is the
// expected answer to a bad archive; a file written outside the folder, anything else escaping,
// or a memory fault, is a finding.

#include "core/AppError.h"
#include "files/zip/ZipExtraction.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The fuzzer runs in a working folder of its own, which must stay empty: a name the extraction
// does not join safely lands there.
const QString& workingFolder()
{
    static const QString folder = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString path = QStringLiteral("%1/parvenox-fuzz-zip-cwd-%2").arg(base).arg(QCoreApplication::applicationPid());
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString artifacts = QDir::currentPath();
    QDir::setCurrent(workingFolder());
    static const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QTemporaryDir outer(base + QStringLiteral("/parvenox-fuzz-zip-XXXXXX"));
    const QString folder = outer.filePath(QStringLiteral("target"));
    QDir().mkpath(folder);
    files::ZipLimits limits;
    limits.maxEntryBytes = 8 * 1024 * 1024;
    limits.ratioFloorBytes = 64 * 1024;
    try {
        const files::ZipExtraction result =
            files::extractZip(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), folder, limits);
        const QString inside = QFileInfo(folder).canonicalFilePath() + u'/';
        for (const QString& file : result.files) {
            if (!QFileInfo(file).canonicalFilePath().startsWith(inside))
                std::abort();  // written outside the folder
        }
    } catch (const core::AppError&) {
    }
    // Nothing may land beside the target folder, nor in the working folder.
    if (QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() != 1)
        std::abort();
    if (!QDir(workingFolder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        std::abort();
    QDir::setCurrent(artifacts);
    return 0;
}

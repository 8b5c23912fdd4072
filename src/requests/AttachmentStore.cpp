/*
 * Keeps one target's attached files as a single zip blob in the database, with a working copy on
 * disk while a dialog edits them. open() reads the record and unpacks it, and add() and remove()
 * change only the list in memory. save() packs the list, then updates, revives or inserts the
 * record in one transaction, or empties the record. m_recordId links these calls: open() sets it,
 * save() refreshes it, and emptying a request record clears it.
 */
#include "requests/AttachmentStore.h"

#include "core/FreshKey.h"
#include "core/AppError.h"
#include "core/Clock.h"
#include "core/SettingsList.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "files/zip/ShortenedPath.h"
#include "files/zip/ZipExtraction.h"
#include "files/zip/ZipWriter.h"
#include "requests/ActualPeriods.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

namespace requests {
namespace {

// Attachments are packed as tightly as the writer can.
constexpr int kStrategy = 0;
constexpr int kLevel = 9;

// Collects every file under the folder, subfolders and hidden files included, sorted by full path
// so the list keeps a steady order.
QStringList filesBelow(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    std::sort(found.begin(), found.end());
    return found;
}

// A file added in the dialog goes in under its bare name; when an entry of that name is already
// in the list (names compared as Windows compares them), under "name (2).ext" and so on, so
// neither file replaces the other.
QString freeEntryName(const QString& bareName, QSet<QString>& used)
{
    // For example, with "scan.pdf" already used, "scan.pdf" becomes "scan (2).pdf", then "scan
    // (3).pdf". For "a.tar.gz" only "gz" counts as the suffix, which gives "a.tar (2).gz".
    QString name = bareName;
    const QFileInfo info(bareName);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString base = info.suffix().isEmpty() ? bareName : bareName.left(bareName.size() - suffix.size());
    for (int n = 2; used.contains(name.toLower()); ++n)
        name = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
    used.insert(name.toLower());
    return name;
}

QByteArray readArchive(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw core::AppError(QStringLiteral("Ошибка чтения из ") + files::shortenedPath(path));
    return file.readAll();
}

}  // namespace

// The setting is trimmed and read as a whole number: " 50 " gives 50 × 1024 × 1024 = 52428800
// bytes. Text that is not a number, zero or a negative value leaves ZipLimits as constructed.
files::ZipLimits attachmentUnpackLimits(const core::SettingsList& settings)
{
    files::ZipLimits limits;
    bool ok = false;
    const qint64 megabytes = settings.value(kAttachmentUnpackLimitKey).trimmed().toLongLong(&ok);
    if (ok && megabytes > 0)
        limits.maxEntryBytes = megabytes * 1024 * 1024;
    return limits;
}

AttachmentStore::AttachmentStore(db::Database& database, AttachmentTarget target, const QString& tempRoot)
    : m_database(database), m_target(std::move(target)), m_folder(tempRoot)
{
}

void AttachmentStore::open()
{
    db::Statement query(m_database, m_target.recordQuery());
    m_target.bind(query);
    const db::Dataset rows = query.open();
    // State is cleared before the rows are checked, so a target without a record ends with no id
    // and an empty list. A record with an empty TEXT keeps its id but lists nothing.
    m_files.clear();
    m_refused.clear();
    m_recordId.reset();
    if (rows.isEmpty())
        return;
    m_recordId = rows.value(0, QStringLiteral("ID")).toLongLong();
    const QByteArray archive = rows.value(0, QStringLiteral("TEXT")).toByteArray();
    if (archive.isEmpty())
        return;
    m_refused = files::extractZip(archive, m_folder.path(), m_limits).refused;
    const QDir folder(m_folder.path());
    for (const QString& path : filesBelow(m_folder.path()))
        m_files.append({path, false, QDir::toNativeSeparators(folder.relativeFilePath(path))});
}

void AttachmentStore::add(const QStringList& paths)
{
    // Nothing is copied here: the files stay where they are until packInto() adds them to the
    // archive under free names.
    const QString today = shortDate(core::today());
    for (const QString& path : paths) {
        const QString full = QFileInfo(path).absoluteFilePath();
        m_files.append({full, true,
                        today + u' ' + QFileInfo(full).fileName() + QStringLiteral(" (") +
                            QDir::toNativeSeparators(full) + u')'});
    }
}

// With three entries, remove(2) returns 1 and remove(0) returns 0, and removing the only entry
// returns -1. An index out of range changes nothing.
int AttachmentStore::remove(int index)
{
    if (index < 0 || index >= m_files.size())
        return m_files.isEmpty() ? -1 : 0;
    m_files.removeAt(index);
    if (m_files.isEmpty())
        return -1;
    return index > 0 ? index - 1 : 0;
}

void AttachmentStore::save(const PackingProgress& progress)
{
    if (m_files.isEmpty()) {
        if (hasRecord())
            emptyRecord();
        return;
    }
    const QString archive = m_folder.archivePath();
    const auto removeArchive = qScopeGuard([&archive] { QFile::remove(archive); });
    packInto(archive, progress);
    const QByteArray bytes = readArchive(archive);
    // Packing and reading finish before the transaction starts, so a failure in them leaves the
    // database untouched. The id is kept only after the commit.
    db::TransactionGuard guard(m_database.transaction());
    const qint64 id = storeArchive(bytes);
    guard.commit();
    m_recordId = id;
}

void AttachmentStore::packInto(const QString& archive, const PackingProgress& progress) const
{
    const QDir folder(m_folder.path());
    // Stored files' relative paths, lowered, count as used names, so an added file never takes an
    // unpacked file's entry name. The sizes add up to the total that progress reports against.
    QSet<QString> used;
    qint64 total = 0;
    for (const AttachedFile& file : m_files) {
        if (!file.added)
            used.insert(folder.relativeFilePath(file.path).toLower());
        total += QFileInfo(file.path).size();
    }
    files::ZipWriter writer;
    writer.setCompression(kStrategy, kLevel);
    writer.create(archive, m_folder.path());
    qint64 packedBefore = 0;  // the files already in the archive
    files::ZipWriter::Progress fileProgress;
    if (progress) {
        // A file that grew since it was listed must not push the bar past its end.
        fileProgress = [&progress, &packedBefore, &total](qint64 done, qint64) {
            progress(std::min(packedBefore + done, total), total);
        };
    }
    for (const AttachedFile& file : m_files) {
        if (!file.added)
            writer.addFile(file.path, fileProgress);
        else
            writer.addFileCopy(file.path, folder.filePath(freeEntryName(QFileInfo(file.path).fileName(), used)),
                               fileProgress);
        packedBefore += QFileInfo(file.path).size();
    }
    writer.close();
}

qint64 AttachmentStore::storeArchive(const QByteArray& archive)
{
    // An existing record keeps its id and gets the new blob. A register line's archive lives in
    // WREG_LS under its line id, and such a row is never inserted here.
    if (hasRecord()) {
        db::Statement update(m_database, m_target.isRegisterLine()
                                             ? QStringLiteral("update WREG_LS set TEXT=:TEXT where IDL=:ID")
                                             : QStringLiteral("update REQFILES set TEXT=:TEXT where ID=:ID"));
        update.setBlob(QStringLiteral("TEXT"), archive).setInt(QStringLiteral("ID"), *m_recordId);
        update.execute();
        return *m_recordId;
    }
    if (m_target.isRegisterLine())
        throw core::AppError(QStringLiteral("Строка регистра не найдена: файлы не сохранены."));
    if (const std::optional<qint64> revived = reviveEmptied(archive))
        return *revived;
    return insertRecord(archive);
}

std::optional<qint64> AttachmentStore::reviveEmptied(const QByteArray& archive)
{
    // max(ID) is null when this target has no emptied, unrejected record. Otherwise the newest
    // such record is reused, with DEL set back to '-'.
    db::Statement newest(m_database, QStringLiteral("select max(ID) from REQFILES where REJECT='-' and DEL='+' and ") +
                                         m_target.recordFilter());
    m_target.bind(newest);
    const QVariant id = newest.scalar();
    if (id.isNull())
        return std::nullopt;
    db::Statement revive(m_database, QStringLiteral("update REQFILES set DEL='-', TEXT=:TEXT where ID=:ID"));
    revive.setBlob(QStringLiteral("TEXT"), archive).setInt(QStringLiteral("ID"), id.toLongLong());
    revive.execute();
    return id.toLongLong();
}

qint64 AttachmentStore::insertRecord(const QByteArray& archive)
{
    // REJECT '-' and FTYPE 0 are written so the new record passes recordQuery's filter on the next
    // open().
    db::Statement insert(m_database,
                         QStringLiteral("insert into REQFILES(ID, DATE_REQ, DATE_VER, LTYPE, LPU_ID, REJECT, TEXT, FTYPE, "
                                        "COMMENT) values(:ID, :DATE_REQ, :DATE_VER, :LTYPE, :LPU_ID, '-', :TEXT, 0, "
                                        ":COMMENT)"));
    m_target.bindVersion(insert);
    insert.setBlob(QStringLiteral("TEXT"), archive).bind(QStringLiteral("COMMENT"), m_target.newComment());
    // A number another workstation took meanwhile: the next free one, without a word.
    return core::insertUnderFreshKey(m_database, QStringLiteral("ID"), QStringLiteral("REQFILES"),
                                     core::nextKey(m_database, QStringLiteral("ID"), QStringLiteral("REQFILES")),
                                     [&insert](qint64 id) { insert.setInt(QStringLiteral("ID"), id).execute(); });
}

// A register line keeps its row and id, with TEXT set to null. A request record is marked deleted,
// which hides it from open() and lets a later save revive it, so its id is dropped.
void AttachmentStore::emptyRecord()
{
    db::TransactionGuard guard(m_database.transaction());
    db::Statement empty(m_database, m_target.isRegisterLine()
                                        ? QStringLiteral("update WREG_LS set TEXT=null where IDL=:ID")
                                        : QStringLiteral("update REQFILES set DEL='+' where ID=:ID"));
    empty.setInt(QStringLiteral("ID"), *m_recordId);
    empty.execute();
    guard.commit();
    if (!m_target.isRegisterLine())
        m_recordId.reset();
}

}  // namespace requests

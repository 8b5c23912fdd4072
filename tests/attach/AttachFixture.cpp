/*
 * Implements the attachment tests' fixture: targets aimed at the demo institution's actual summary
 * request, source files written into a temporary folder, and read-back of REQFILES rows together
 * with their stored archives. The record and archive helpers read through the same database
 * connection that the fixture hands to the code under test.
 */
#include "AttachFixture.h"

#include "db/Statement.h"
#include "requests/RequestRow.h"
#include "support/RequestSeed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace attachtest {
namespace {

// The summary row is the common ('+') request of type 1 for the demo LPU in the seeded actual
// period and version; both targets start from it.
requests::RequestRow summaryRow()
{
    requests::RequestRow row;
    row.dateReq = requestseed::kActualPeriod;
    row.dateVer = requestseed::kActualVersion;
    row.ltype = QStringLiteral("1");
    row.lpu = requestseed::kDemoLpu;
    row.common = QStringLiteral("+");
    return row;
}

}  // namespace

requests::AttachmentTarget summaryTarget()
{
    return requests::AttachmentTarget::request(summaryRow());
}

requests::AttachmentTarget medicineTarget(qint64 medicineId)
{
    return requests::AttachmentTarget::medicine(summaryRow(), medicineId);
}

// Returns an empty array when the file cannot be opened, so a missing file reads as no content.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

AttachFiles::AttachFiles() = default;

// Parent folders are made first, so a name such as sub/a.txt works; the path is returned even if
// the file could not be written.
QString AttachFiles::makeSource(const QString& name, const QByteArray& data)
{
    const QString path = QDir(m_sources.path()).filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
    return path;
}

// Columns are taken by their position in the select; COMMENT and FTYPE stay QVariants so that a
// null is kept, and TEXT becomes the archive bytes.
std::optional<StoredRecord> AttachFiles::record(qint64 id)
{
    db::Statement query(database(), QStringLiteral("select ID, COMMENT, FTYPE, REJECT, DEL, TEXT from REQFILES where ID=:ID"));
    query.setInt(QStringLiteral("ID"), id);
    const db::Dataset rows = query.open();
    if (rows.isEmpty())
        return std::nullopt;
    return StoredRecord{rows.value(0, 0).toLongLong(), rows.value(0, 1), rows.value(0, 2),
                        rows.value(0, 3).toString(), rows.value(0, 4).toString(), rows.value(0, 5).toByteArray()};
}

qint64 AttachFiles::recordCount()
{
    return requestseed::scalar(database(), QStringLiteral("select count(*) from REQFILES")).toLongLong();
}

QString AttachFiles::archiveFile(qint64 id)
{
    // The counter gives each call a name of its own (stored1.zip, stored2.zip and so on); if the
    // record is absent, the file is written empty.
    const QString path = QDir(m_sources.path()).filePath(QStringLiteral("stored%1.zip").arg(++m_archives));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(record(id).value_or(StoredRecord{}).text);
    return path;
}

}  // namespace attachtest

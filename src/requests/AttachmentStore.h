#pragma once

#include "requests/AttachmentFolder.h"
#include "requests/AttachmentTarget.h"
#include "files/zip/ZipExtraction.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

namespace core {
class SettingsList;
}
namespace db {
class Database;
}

namespace requests {

// One file of the attachment list.
struct AttachedFile {
    QString path;        // full path
    bool added = false;  // chosen in this dialog (else taken out of the stored archive)
    QString caption;     // what the list shows
};

// The attached files of one target while the dialog is open: reads the stored archive into the
// working folder, keeps the list the user changes, and stores the list back as one zip archive.
// The working folder and its files go with the object. Used from the GUI thread; writes in the
// connection's one transaction, made durable with commit-retaining.
class AttachmentStore {
public:
    // Makes the working folder under `tempRoot` (the system's temporary folder by default).
    AttachmentStore(db::Database& database, AttachmentTarget target,
                    const QString& tempRoot = AttachmentFolder::defaultRoot());

    // How much the stored archive may unpack to (before open()).
    void setUnpackLimits(const files::ZipLimits& limits) { m_limits = limits; }

    // Reads the target's live record and unpacks its archive. Entries whose names would land
    // outside the working folder are skipped and named by refusedEntries().
    void open();

    const QVector<AttachedFile>& files() const { return m_files; }
    const QStringList& refusedEntries() const { return m_refused; }
    bool hasRecord() const { return m_recordId.has_value(); }
    const QString& workingFolder() const { return m_folder.path(); }

    // Files chosen by the user; each is listed as today's date, its name and its full path.
    void add(const QStringList& paths);
    // Removes the entry; returns the entry to select then: the previous one, or the first, or -1.
    int remove(int index);

    // Bytes of the list's files packed so far and their total, called about every 128 KiB of a
    // file being packed, so that the window can show it and stay painted. An exception it
    // throws ends the save with nothing stored.
    using PackingProgress = std::function<void(qint64 done, qint64 total)>;

    // Stores the list: packs it into a new archive that replaces the record's (reviving an
    // emptied record or adding one when there is none), or empties the record when the list is
    // empty. On any error nothing is stored and the error is passed on.
    void save(const PackingProgress& progress = {});

private:
    void packInto(const QString& archive, const PackingProgress& progress) const;
    // Each returns the id of the record that now holds the archive.
    qint64 storeArchive(const QByteArray& archive);
    std::optional<qint64> reviveEmptied(const QByteArray& archive);
    qint64 insertRecord(const QByteArray& archive);
    void emptyRecord();

    db::Database& m_database;
    AttachmentTarget m_target;
    AttachmentFolder m_folder;
    std::optional<qint64> m_recordId;
    QVector<AttachedFile> m_files;
    QStringList m_refused;
    files::ZipLimits m_limits;
};

// The name of the setting (SPARAMS) with the largest unpacked size, in megabytes, of one file
// of a stored archive; missing or not a positive number: 1024 (1 GiB).
inline const QString kAttachmentUnpackLimitKey = QStringLiteral("AttachmentMaxUnpackedMB");

// The unpack limits the settings give.
files::ZipLimits attachmentUnpackLimits(const core::SettingsList& settings);

}  // namespace requests

#pragma once

#include <QString>

namespace requests {

// The folder an attachment dialog works in: <temporary folder>/ParvenoxAttach/<0..99999>Attach/.
// Making it first removes what earlier dialogs left under ParvenoxAttach (one dialog is open at
// a time); the folder is readable by its owner only, as the files may name patients. The
// destructor deletes the folder with its files, and the archive file kept beside it.
class AttachmentFolder {
public:
    // Throws core::AppError when the folder cannot be made.
    explicit AttachmentFolder(const QString& tempRoot);
    ~AttachmentFolder();
    AttachmentFolder(const AttachmentFolder&) = delete;
    AttachmentFolder& operator=(const AttachmentFolder&) = delete;

    const QString& path() const { return m_path; }
    // Where an archive is written for storing: beside the folder, so an attached file named
    // like the archive cannot meet it.
    const QString& archivePath() const { return m_archive; }

    // The system's temporary folder.
    static QString defaultRoot();

private:
    QString m_path;
    QString m_archive;
};

}  // namespace requests

/*
 * Gives an attachment dialog a working folder under the temporary root, emptied and readable by
 * its owner only, with an archive path beside it. The destructor deletes both.
 */
#include "requests/AttachmentFolder.h"

#include "core/AppError.h"
#include "core/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace requests {

AttachmentFolder::AttachmentFolder(const QString& tempRoot)
{
    const QString parent = QDir(tempRoot).filePath(QStringLiteral("ParvenoxAttach"));
    QDir(parent).removeRecursively();  // what cannot be removed is left; the new folder is fresh
    const QString number = QString::number(QRandomGenerator::global()->bounded(100000));
    m_path = QDir(parent).filePath(number + QStringLiteral("Attach"));
    m_archive = QDir(parent).filePath(number + QStringLiteral("attach.zip"));
    // Clears a folder of the same name that the earlier removal could not delete, so the dialog
    // starts empty.
    QDir(m_path).removeRecursively();
    if (!QDir().mkpath(m_path))
        throw core::AppError(QStringLiteral("Не удалось создать папку ") + QDir::toNativeSeparators(m_path));
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

AttachmentFolder::~AttachmentFolder()
{
    QDir(m_path).removeRecursively();
    // The archive is usually gone already, because a save deletes it when it finishes.
    QFile::remove(m_archive);
}

QString AttachmentFolder::defaultRoot()
{
    return core::exportRoot();
}

}  // namespace requests

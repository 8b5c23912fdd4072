/*
 * Turns a source path into the stored entry name: both paths are made absolute and clean, the base
 * folder is cut off the front, then the rest is encoded for DOS 866.
 */
#include "files/zip/ZipEntryName.h"

#include "text/Codepage.h"

#include <QDir>
#include <QFileInfo>

namespace files::zip {

QByteArray entryName(const QString& sourcePath, const QString& baseFolder)
{
    const QString source = QDir::cleanPath(QFileInfo(sourcePath).absoluteFilePath());
    QString relative = source;
    if (!baseFolder.isEmpty()) {
        QString base = QDir::cleanPath(QFileInfo(baseFolder).absoluteFilePath());
        // The trailing slash keeps base "/a/doc" from matching "/a/docs/x", which would otherwise
        // give the name "s/x".
        if (!base.endsWith(u'/'))
            base += u'/';
        if (source.startsWith(base))
            relative = source.mid(base.size());
    }
    while (relative.startsWith(u'/'))
        relative.remove(0, 1);
    relative.replace(u'/', u'\\');
    return text::encodeLossy(relative, text::Codepage::Dos866, '_');
}

}  // namespace files::zip

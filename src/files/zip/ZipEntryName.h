#pragma once

#include <QByteArray>
#include <QString>

namespace files::zip {

// The name an entry is stored under: the source's path below `baseFolder`, folders separated by
// a backslash, in the DOS 866 code page that zip readers expect of such archives. A file outside
// the base folder keeps its full path, without the leading "/" (a zip name never starts at the
// root). A character 866 lacks becomes "_", so the file still goes in under a readable name.
QByteArray entryName(const QString& sourcePath, const QString& baseFolder);

}  // namespace files::zip

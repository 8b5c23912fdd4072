#pragma once

#include <QString>
#include <QStringList>

namespace files {

// The reference files of the start-up load: the ".DBF" files directly in `folder` (any letter
// case), by name, except that the medicine names, institutions, medicine groups and medicines
// come first, in that order, since later references point at them. Full paths.
QStringList automaticImportFiles(const QString& folder);

// The table a file loads: its name without the extension, in upper case; the institutions'
// file "ЛПУ.DBF" loads S_LPU.
QString importTableName(const QString& path);

}  // namespace files

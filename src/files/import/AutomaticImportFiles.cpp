/*
 * Lists the DBF files of a folder in the order they are loaded and names the table each file
 * loads.
 */
#include "files/import/AutomaticImportFiles.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace files {

QStringList automaticImportFiles(const QString& folder)
{
    const QDir dir(folder);
    QStringList names;
    // Hidden files are included, and the extension test ignores case, so both a.DBF and b.dbf
    // qualify.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
            names << name;
    }
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Each name found is moved to the front in turn, so the last of the four ends up first. For
    // example, {A.dbf, SP_MNN.DBF, SP_REQ.DBF} becomes SP_MNN.DBF, SP_REQ.DBF, A.dbf.
    for (const char* first : {"SP_REQ.DBF", "SP_REQGROUP.DBF", "SP_REQLPU.DBF", "SP_MNN.DBF"}) {
        const QString wanted = QString::fromLatin1(first);
        const auto found = std::find_if(names.begin(), names.end(),
                                        [&](const QString& name) { return name.compare(wanted, Qt::CaseInsensitive) == 0; });
        if (found != names.end()) {
            const QString name = *found;
            names.erase(found);
            names.prepend(name);
        }
    }
    QStringList paths;
    for (const QString& name : names)
        paths << dir.filePath(name);
    return paths;
}

QString importTableName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Drops the last four characters, the extension: /data/sp_mnn.dbf gives SP_MNN.
    const QString table = name.left(name.size() - 4).toUpper();
    return table == QStringLiteral("ЛПУ") ? QStringLiteral("S_LPU") : table;
}

}  // namespace files

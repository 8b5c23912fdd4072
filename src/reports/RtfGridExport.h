#pragma once

#include "core/AppPaths.h"

#include <QString>
#include <QVector>

namespace core {
class Prompts;
}
namespace db {
class Dataset;
}

namespace reports {

class OfficeDocumentOpener;

// One column of a printed grid: the caption over it and the dataset field it shows.
struct PrintColumn {
    QString caption;
    QString field;
};

// exportGridToWord: prints a list as a numbered table of the template writer. The document
// goes into the export folder "Parvenox" + `folderSuffix` below `root` (created and cleared),
// is named after the title, heads the table with the title and, on the next line, the
// subtitle, has its rows fitted to their contents and is handed to the desktop's application.
// Like every document it is created with the user's umask and may be replaced by the next one. `columns`
// are all the grid's columns, visible or not, in their order. Returns the document's path.
QString exportGridToWord(const QString& title, const QVector<PrintColumn>& columns, const db::Dataset& dataset,
                         const QString& subtitle, const QString& folderSuffix, core::Prompts& prompts,
                         OfficeDocumentOpener& opener, const QString& root = core::exportRoot());

// The document alone, without the folder, the file name and the office step: used by the
// print routine and by reports that name their file themselves.
void writeGridDocument(const QString& path, const QString& title, const QVector<PrintColumn>& columns,
                       const db::Dataset& dataset, const QString& subtitle);

}  // namespace reports

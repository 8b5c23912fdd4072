/*
 * Prints a dataset as a numbered RTF table. writeGridDocument builds a template from the columns'
 * captions and fills its record band from the dataset. exportGridToWord wraps that with the export
 * folder, the file name, a busy cursor, row fitting and opening the result.
 */
#include "reports/RtfGridExport.h"

#include "core/BusyCursor.h"
#include "core/ExportFiles.h"
#include "reports/OfficeWord.h"
#include "reports/RtfTemplateBuilder.h"
#include "reports/RtfTemplateWriter.h"

#include <QStringList>

namespace reports {

void writeGridDocument(const QString& path, const QString& title, const QVector<PrintColumn>& columns,
                       const db::Dataset& dataset, const QString& subtitle)
{
    QStringList captions;
    QStringList fields;
    for (const PrintColumn& column : columns) {
        captions << column.caption;
        fields << column.field;
    }
    // Title and subtitle are joined by CR LF, which the template escaping turns into a paragraph
    // break; captions and fields stay paired by position.
    const QByteArray rtfTemplate =
        RtfTemplateBuilder::build(title + QStringLiteral("\r\n") + subtitle, captions, false, true);
    RtfTemplateWriter::write(rtfTemplate, path, &dataset, captions, fields);
}

QString exportGridToWord(const QString& title, const QVector<PrintColumn>& columns, const db::Dataset& dataset,
                         const QString& subtitle, const QString& folderSuffix, core::Prompts& prompts,
                         OfficeDocumentOpener& opener, const QString& root)
{
    const QString folder = core::prepareExportFolder(folderSuffix, root);
    const QString path = core::exportFileName(folder, title, QStringLiteral("rtf"));
    {
        core::BusyCursor busy(prompts);
        writeGridDocument(path, title, columns, dataset, subtitle);
    }
    // What the word processor did on opening (fitting the table) is done to the file itself.
    finishTemplateDocument(path);
    openDocument(opener, path);
    return path;
}

}  // namespace reports

/*
 * Routes each free function to one writer held in a function-local static, so what one call sets
 * (compression, open archive, recorded entries) carries over to the next call.
 */
#include "files/zip/Zip.h"

namespace files {

ZipWriter& zipWriter()
{
    // Built on first use.
    static ZipWriter writer;
    return writer;
}

void zipSetCompression(int strategy, int level)
{
    zipWriter().setCompression(strategy, level);
}

void zipCreate(const QString& archiveName, const QString& baseFolder)
{
    zipWriter().create(archiveName, baseFolder);
}

void zipAddFile(const QString& fileName, const ZipWriter::Progress& progress)
{
    zipWriter().addFile(fileName, progress);
}

void zipAddFileCopy(const QString& fileName, const QString& copyName, const ZipWriter::Progress& progress)
{
    zipWriter().addFileCopy(fileName, copyName, progress);
}

void zipClose()
{
    zipWriter().close();
}

}  // namespace files

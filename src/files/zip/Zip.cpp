#include "files/zip/Zip.h"

namespace files {

ZipWriter& zipWriter()
{
    static ZipWriter writer;
    return writer;
}

void ZipSetCompression(int strategy, int level)
{
    zipWriter().setCompression(strategy, level);
}

void ZipCreate(const QString& archiveName, const QString& baseFolder)
{
    zipWriter().create(archiveName, baseFolder);
}

void ZipAddFile(const QString& fileName, const ZipWriter::Progress& progress)
{
    zipWriter().addFile(fileName, progress);
}

void ZipAddFileCopy(const QString& fileName, const QString& copyName, const ZipWriter::Progress& progress)
{
    zipWriter().addFileCopy(fileName, copyName, progress);
}

void ZipClose()
{
    zipWriter().close();
}

}  // namespace files

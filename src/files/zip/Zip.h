#pragma once

#include "files/zip/ZipWriter.h"

#include <QString>

// The program's one zip writer under the names the attachment and register code uses. The
// calls run in the order set compression, create, add, close, one archive at a time, from the
// GUI thread; failures throw files::ZipWriteError.
namespace files {

// The writer the functions below work on.
ZipWriter& zipWriter();

void zipSetCompression(int strategy, int level);
void zipCreate(const QString& archiveName, const QString& baseFolder);
void zipAddFile(const QString& fileName, const ZipWriter::Progress& progress = {});
void zipAddFileCopy(const QString& fileName, const QString& copyName, const ZipWriter::Progress& progress = {});
void zipClose();

}  // namespace files

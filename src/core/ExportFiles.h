#pragma once

#include "core/AppPaths.h"

#include <QByteArray>
#include <QString>

namespace core {

// The folder for documents handed to the office applications: `root` + "/Parvenox" + `suffix`
// + "/". It is created when missing and cleared: every file in it and below it is deleted
// (read-only ones too), the subfolders stay. A file that cannot be deleted (a document still
// open) stays, and the numbered names below step around it.
QString prepareExportFolder(const QString& suffix = {}, const QString& root = exportRoot());

// The file for a document named after `base` in `folder` (which ends with "/"):
// safeFileName(base) + "." + ext; when that exists, base + "-N." + ext with the smallest free N
// from 0; when the path then holds < > " [ ] |, or its file part a backslash, "RN." + ext.
QString exportFileName(const QString& folder, const QString& base, const QString& extension);

// prepareExportFolder() + exportFileName(): the usual way to name a document.
QString newDocumentPath(const QString& base, const QString& extension, const QString& root = exportRoot());

// The whole file as bytes (report templates are Windows-1251 text); AppError when unreadable.
QByteArray readWholeFile(const QString& path);

}  // namespace core

#pragma once

#include <QString>

namespace files {

// A path fit for a message: at most `limit` characters. Whole folder names nearest the file are
// replaced by "..." until it fits ("/home/user/.../report.doc"); when even that is too long,
// "..." followed by the path's tail.
QString shortenedPath(const QString& path, int limit = 255);

}  // namespace files

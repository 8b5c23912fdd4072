#include "files/zip/ShortenedPath.h"

namespace files {
namespace {

constexpr QLatin1StringView kEllipsis("...");

// The last folder separator at or before `from`; -1 when there is none.
qsizetype lastSeparator(const QString& path, qsizetype from)
{
    for (qsizetype i = from; i >= 0; --i) {
        if (path[i] == u'/' || path[i] == u'\\')
            return i;
    }
    return -1;
}

}  // namespace

QString shortenedPath(const QString& path, int limit)
{
    if (path.size() <= limit)
        return path;
    const qsizetype fileSeparator = lastSeparator(path, path.size() - 1);
    // `cut` is the separator that ends the kept folders; everything from it up to the file's
    // separator becomes "...".
    qsizetype cut = fileSeparator;
    while (cut > 0) {
        cut = lastSeparator(path, cut - 1);
        if (cut < 0)
            break;
        QString candidate = path.left(cut + 1) + kEllipsis + path.mid(fileSeparator);
        if (candidate.size() <= limit)
            return candidate;
    }
    return kEllipsis + path.right(limit - kEllipsis.size());
}

}  // namespace files

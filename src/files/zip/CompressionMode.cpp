#include "files/zip/CompressionMode.h"

namespace files::zip {

// Converts between deflate settings and a short mode text. Example: strategy 1 with level 9 gives
// "f9", and reading "f9" gives back strategy 1 and level 9.
QString compressionMode(int strategy, int level)
{
    QString mode;
    if (strategy == 1)
        mode += u'f';
    else if (strategy == 2)
        mode += u'h';
    mode += QString::number(level).left(1);
    return mode;
}

DeflateSettings parseCompressionMode(const QString& mode)
{
    DeflateSettings settings;
    // Later digits override earlier ones; "-" is ignored, so the level stays at -1.
    for (const QChar c : mode) {
        if (c >= u'0' && c <= u'9')
            settings.level = c.unicode() - u'0';
        else if (c == u'f')
            settings.strategy = 1;
        else if (c == u'h')
            settings.strategy = 2;
    }
    return settings;
}

}  // namespace files::zip

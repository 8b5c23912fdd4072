#include "exchange/ServiceAddress.h"

namespace exchange {

bool isWebAddress(const QString& url)
{
    const QString address = url.trimmed();
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString withoutCredentials(const QString& url)
{
    const qsizetype schemeEnd = url.indexOf(QLatin1String("://"));
    const qsizetype authorityStart = schemeEnd < 0 ? 0 : schemeEnd + 3;
    qsizetype authorityEnd = url.size();
    for (const QChar end : {u'/', u'?', u'#'}) {
        const qsizetype at = url.indexOf(end, authorityStart);
        if (at >= 0 && at < authorityEnd)
            authorityEnd = at;
    }
    // The last "@" of the authority ends the user information: a password may hold an "@" too.
    const qsizetype userInfoEnd = url.lastIndexOf(u'@', authorityEnd - 1);
    if (userInfoEnd < authorityStart)
        return url;
    return url.left(authorityStart) + url.mid(userInfoEnd + 1);
}

}  // namespace exchange

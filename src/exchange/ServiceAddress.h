#pragma once

#include <QString>

namespace exchange {

// The service is reached over HTTP or HTTPS only: any other scheme ("file://", "ftp://", ...)
// would let a mistyped or planted address read local files or other services as an answer.
bool isWebAddress(const QString& url);

// The address as it may be shown or logged: a login and password written into it
// ("http://user:secret@host/...") are left out, the rest is kept as typed.
QString withoutCredentials(const QString& url);

}  // namespace exchange

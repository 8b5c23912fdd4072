#pragma once

#include <QString>

namespace exchange::signature {

// The tail a failing crypto call adds to a message: "! (0x" + the error code as eight
// hexadecimal digits + ")" CR LF + the library's text for it + ".". Takes the first error of
// the thread's OpenSSL error queue (the root cause) and empties the queue.
QString cryptoErrorTail();

// Forgets errors left in the queue by calls whose failure the caller handles itself.
void clearCryptoErrors();

}  // namespace exchange::signature

#pragma once

#include <QByteArray>
#include <QString>

#include <openssl/x509.h>

namespace exchange::signature {

// The text of a serial number as the program stores and compares it (setting ServiceSertID):
// the bytes most significant first, each as two upper-case hexadecimal digits, with a blank
// between groups of two bytes counted from the least significant end. Five bytes 05 04 03 02 01
// read "05 0403 0201", four bytes 04 03 02 01 read "0403 0201".
QString serialTextOfBytes(const QByteArray& mostSignificantFirst);

// The serial text of a certificate. The bytes are the content octets of the encoded serial
// number, so a serial whose first byte has the high bit set keeps its leading zero byte.
QString serialText(const X509* certificate);

}  // namespace exchange::signature

#pragma once

#include <QStringList>

namespace admin {

// parvenox-admin make-test-certificate: writes a self-signed certificate with its key into a
// certificate store folder, for the demonstration workstation and the tests. `args` are the
// command's arguments after its name. Returns the exit code; raises core::AppError on bad
// arguments or a failure.
int makeTestCertificate(const QStringList& args);

extern const char* const kTestCertificateUsage;

}  // namespace admin

#pragma once

#include "OracleViolation.h"

namespace simulate {

// At the year's end the database is backed up and restored into a new file beside it, and the
// sizes compared: a restore writes every record once, packed, with no back versions and no free
// pages. A database in steady use keeps some free space and some back versions of busy rows, but
// well under as much again as its data; more than twice the restored size means garbage that
// was never collected (a transaction held open, versions piling up) or pages never reused.
class InvariantRestoredSize {
public:
    static constexpr double kBound = 2.0;

    InvariantRestoredSize(OracleSettings settings);

    // Backs up and restores through gbak (the server's for a "host:path", the embedded engine
    // for a plain path); the password reaches gbak in a file only this user can read, never on
    // its command line. Leaves no file behind in `workFolder` but the report's.
    QList<Violation> check(const QString& workFolder, qint64& liveBytes, qint64& restoredBytes);

private:
    void runGbak(const QStringList& arguments, const QString& passwordFile);

    OracleSettings m_settings;
};

}  // namespace simulate

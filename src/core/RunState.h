#pragma once

#include <QString>

namespace core {

// The process-wide state of the run: who is logged in and how the database may be used.
// Owned by the data module, set during start-up, read by every window.
struct RunState {
    QString userName;           // login name; written into USERID columns and the journal
    QString role;               // SP_USER.FROLE: "a", "b", "v" or "-"
    QString registerAccess;     // SP_USER.WREG trimmed: "-", "+" or "+;+"
    QString departmentId;       // the user's department, as text
    QString institutionId;      // the user's institution (SP_REQLPU.ID)
    QString institutionName;
    bool readOnlyDatabase = false;  // the database is older than the program: windows do not edit
    bool startingUp = false;        // start-up (or a main window's first show) is running
    QString certificateSerial;      // serial text of the default signing certificate
    // A certificate taken for this run alone and never stored (the command line's upload takes
    // the store's only certificate): it stays the default when the settings are read again.
    QString runCertificateSerial;

    bool hasRegisterAccess() const { return registerAccess.startsWith(QLatin1Char('+')); }
    bool isAdministrator() const { return role == QLatin1String("a"); }
};

}  // namespace core

#pragma once

#include <QString>

namespace core {

// The process-wide state of the run: who is logged in and how the database may be used.
// Owned by the data module, set during start-up, read by every window.
struct RunState {
    QString CurrentUserName;     // login name; written into USERID columns and the journal
    QString CurrentUserRole;     // SP_USER.FROLE: "a", "b", "v" or "-"
    QString CurrentUserWReg;     // SP_USER.WREG trimmed: "-", "+" or "+;+"
    QString CurrentUserPodrId;   // the user's department, as text
    QString CurrentUserLpu;      // the user's institution (SP_REQLPU.ID)
    QString CurrentUserLpuName;
    bool ReadOnlyDatabase = false;  // the database is older than the program: windows do not edit
    bool InitInProgress = false;    // start-up (or a main window's first show) is running
    QString CertSerial;             // serial text of the default signing certificate

    bool hasRegisterAccess() const { return CurrentUserWReg.startsWith(QLatin1Char('+')); }
    bool isAdministrator() const { return CurrentUserRole == QLatin1String("a"); }
};

}  // namespace core

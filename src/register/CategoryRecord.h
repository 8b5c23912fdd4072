#pragma once

#include <QDate>
#include <QString>

namespace beneficiaries {

// One benefit category of a person (a WREG_PEOPLECATL row) as the category dialog edits it.
struct CategoryRecord {
    qint64 idpc = 0;   // 0 for a new category
    qint64 idp = 0;
    int ltype = 1;     // the financing source the register window shows
    QString code;      // S_KATL.C_KATL
    QString diagnosis; // S_MKB.COD_DS; may stay empty for a federal category
    QDate start;
    bool excluded = false;  // "Дата исключения" is ticked
    QDate end;
};

}  // namespace beneficiaries

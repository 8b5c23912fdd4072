#pragma once

#include "register/SqlCondition.h"

#include <QString>

namespace beneficiaries {

// The keys of the filter lists that stand for "no filter" and "without one".
inline const QString kAllKey = QStringLiteral("0");
inline const QString kNoneKey = QStringLiteral("-1");

// What the register window's filter panel says, by the keys of its lists.
struct RegisterFilter {
    QString institutionId;          // the user's institution
    QString ltype = QStringLiteral("1");  // the financing source: "1" federal, "2" regional
    bool militaryEnabled = false;   // the "СВО:" list is enabled (regional source)
    int military = 0;               // 0 no filter, 1 participant, 2 family member
    qint64 departmentId = 0;        // 0 every department
    qint64 medicineId = 0;          // SP_REQ.ID; 0 every medicine
    QString innCode = kAllKey;      // SP_MNN.C_MNN; kAllKey, kNoneKey ("<Без МНН>") or a code
    QString diagnosisCodes = kAllKey;  // a diagnosis group's code list; kAllKey for every diagnosis
    QString categoryCode = kAllKey; // S_KATL.C_KATL; kAllKey, kNoneKey ("<Без категории>") or a code
    int registerId = 0;             // WREG_SP_REG.IDREG; 0 every register
    bool actualSchemesOnly = false; // "только актуальные схемы лечения"
    bool withoutExcluded = true;    // "без искл. пациентов"
    QString surname;                // the beginning of the surname; empty for every person

    bool operator==(const RegisterFilter&) const = default;
};

// The where clause of the persons list for the filter ("where " and the conditions joined with
// " and "): live persons of the institution and source, then each part that applies, in the
// order of the panel. Items of a diagnosis group's code list that cannot be read are left out
// (see parseDiagnosisCodes); a group with none matches nobody.
SqlCondition personsFilter(const RegisterFilter& filter);

}  // namespace beneficiaries

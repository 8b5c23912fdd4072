#pragma once

#include "register/SqlCondition.h"

#include <QString>
#include <QVector>

namespace beneficiaries {

// One item of a diagnosis group's code list: a single code ("E66") or a range of codes
// ("E10-E14"). A code stands for every diagnosis that begins with it.
struct DiagnosisCodeItem {
    QString low;
    QString high;  // equal to `low` for a single code

    bool isRange() const { return low != high; }
    bool operator==(const DiagnosisCodeItem&) const = default;
};

// The code list of a diagnosis group (S_MKBGR.CODES): items separated by commas, blanks
// ignored, each an ICD-10 code (a Latin capital, two digits, optionally a dot and digits) or two
// such codes joined by "-". A list of any other form is refused with core::AppError naming it,
// so that no condition is ever built from it.
QVector<DiagnosisCodeItem> parseDiagnosisCodes(const QString& codes);

// The condition that a diagnosis column begins with one of the list's codes: a prefix as long as
// each code equal to it, or between the two ends of a range. The codes are checked as above and
// bound as parameters named after `prefix`, never written into the text.
SqlCondition diagnosisCodeCondition(const QString& column, const QString& codes, const QString& prefix);

}  // namespace beneficiaries

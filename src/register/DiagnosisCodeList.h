#pragma once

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

}  // namespace beneficiaries

#pragma once

#include "register/SqlCondition.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace db {
class Database;
}

namespace beneficiaries {

// One item of a diagnosis group's code list: a single code ("E66", or a shorter prefix such as
// "C" or "E1") or a range of codes ("E10-E14"). A code stands for every diagnosis that begins
// with it.
struct DiagnosisCodeItem {
    QString low;
    QString high;  // equal to `low` for a single code

    bool isRange() const { return low != high; }
    bool operator==(const DiagnosisCodeItem&) const = default;
};

// The code list of a diagnosis group (S_MKBGR.CODES) as read: items separated by commas (a
// semicolon is taken for one), blanks, letter case and empty items ignored. Each item is an ICD
// prefix of any length (a Latin letter, then letters, digits and at most one dot) or two such
// prefixes joined by "-". An item of any other form cannot be read and is left out; it is kept
// in `unreadable` as written, so that the user can be told which group to mend.
struct DiagnosisCodeList {
    QVector<DiagnosisCodeItem> items;
    QStringList unreadable;
};
DiagnosisCodeList parseDiagnosisCodes(const QString& codes);

// The condition that a diagnosis column begins with one of the list's codes: a prefix as long as
// each code equal to it, or between the two ends of a range. Only readable items take part, each
// bound as parameters named after `prefix`, never written into the text; a list with none
// matches nothing.
SqlCondition diagnosisCodeCondition(const QString& column, const QString& codes, const QString& prefix);

// What the user is told about a group whose code list has items that cannot be read (they are
// left out); empty when every item was read.
QString unreadableCodesWarning(const QString& groupName, const QString& codes);

// The warnings for the live groups of S_MKBGR whose code list is `codes` (a list chosen in a
// filter); a list that no group has is named by itself.
QStringList diagnosisFilterWarnings(db::Database& database, const QString& codes);

}  // namespace beneficiaries

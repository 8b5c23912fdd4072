#pragma once

#include "core/CheckResult.h"

#include <QDate>
#include <QString>

namespace core {

// The insurance number (SNILS): 11 digits (separators ignored) whose last two are the check
// number of the first nine.
bool isValidSnils(const QString& text);

// The 16-digit health-insurance policy number with its check digit.
bool isValidPolicyNumber(const QString& text);

// The series of a birth certificate: a Roman-numeral part of one to four characters, a hyphen
// and two Cyrillic capitals ("IV-АБ").
bool isValidBirthCertificateSeries(const QString& series);

// A birth certificate: valid series, a number of six digits, issued on or after the birth date
// and no later than 150 years after it.
bool isValidBirthCertificate(const QString& series, const QString& number, const QDate& birthDate,
                             const QDate& documentDate);

// The documents of a person: a wrong SNILS, policy or certificate fails with its message;
// otherwise at least one valid document must be filled.
CheckResult checkPersonDocuments(const QString& snils, const QString& policy, const QString& series,
                                 const QString& number, const QDate& birthDate, const QDate& documentDate);

}  // namespace core

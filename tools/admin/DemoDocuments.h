#pragma once

#include <QByteArray>
#include <QString>

#include <random>

namespace admin {

// Identity documents for demo persons that pass the program's own checks: a SNILS with its
// check number, a 16-digit policy number with its control digit, a birth-certificate series.
QString makeSnils(std::mt19937& random);
QString makePolicyNumber(std::mt19937& random);
QString makeBirthCertificateSeries(std::mt19937& random);
// A small zip archive with one text document, as a scheme's attached files are stored.
QByteArray demoArchive();

}  // namespace admin

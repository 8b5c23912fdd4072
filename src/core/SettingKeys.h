#pragma once

#include <QString>

// Names of the settings in table SPARAMS (FIDENT) that several parts of the program read or
// write. The names are data the sibling program shares: never change their text.
namespace core::setting {

inline const QString kInstitution = QStringLiteral("LPU");
inline const QString kServicePassword = QStringLiteral("ServicePassword");
inline const QString kCertificateSerial = QStringLiteral("ServiceSertID");
inline const QString kLastLoad = QStringLiteral("LastLoad");
inline const QString kActualVersion = QStringLiteral("ActualDate_Ver");
inline const QString kActualPeriodBsk = QStringLiteral("ActualDate_Req_BSK");

}  // namespace core::setting

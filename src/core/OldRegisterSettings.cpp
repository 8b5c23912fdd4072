/*
 * Reads and writes the older register database's connection parameters in the settings file
 * through IniFile, which keeps the file's other lines and sections as they were.
 */
#include "core/OldRegisterSettings.h"

#include "core/AppError.h"
#include "core/IniFile.h"

namespace core {

const QString OldRegisterSettings::kSection = QStringLiteral("OldRegister");
const QString OldRegisterSettings::kPathKey = QStringLiteral("DataBasePath");
const QString OldRegisterSettings::kUserKey = QStringLiteral("User");
const QString OldRegisterSettings::kPasswordKey = QStringLiteral("Password");

db::Database::Params OldRegisterSettings::read(const QString& settingsFile)
{
    const IniFile file(settingsFile);
    db::Database::Params params;
    params.path = file.value(kSection, kPathKey, QString()).trimmed();
    // The path is trimmed first, so a key holding only blanks counts as missing and raises the
    // AppError naming the file, section and key.
    if (params.path.isEmpty())
        throw AppError(QStringLiteral("Не указан путь к базе данных \"Tolvarin\": впишите его в файл настроек %1 "
                                      "(раздел [%2], ключ %3).")
                           .arg(settingsFile, kSection, kPathKey));
    params.user = file.value(kSection, kUserKey, QStringLiteral("SYSDBA")).trimmed();
    // The password is taken untrimmed, so leading or trailing spaces in it are kept.
    params.password = file.value(kSection, kPasswordKey, QString());
    return params;
}

void OldRegisterSettings::write(const QString& settingsFile, const db::Database::Params& params)
{
    // The existing file is read before the keys are set, so save writes back every other section
    // unchanged.
    IniFile file(settingsFile);
    file.setValue(kSection, kPathKey, params.path);
    file.setValue(kSection, kUserKey, params.user);
    file.setValue(kSection, kPasswordKey, params.password);
    file.save();
}

}  // namespace core

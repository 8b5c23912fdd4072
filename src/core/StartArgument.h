#pragma once

#include <QString>
#include <QStringList>

namespace core {

// The first command-line argument, the only one that counts, compared without regard to case.
enum class StartArgument { None, Setup, Password, DbPath, Registr };

// `arguments` as QCoreApplication::arguments() gives them: the program first.
StartArgument parseStartArgument(const QStringList& arguments);

// True when the program was started under the installer's name ("setup", with or without
// ".exe", any case): it then installs whatever the arguments say.
bool isSetupExecutable(const QString& executablePath);

}  // namespace core

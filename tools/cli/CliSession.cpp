#include "CliSession.h"

#include "core/AppError.h"
#include "core/LoginService.h"
#include "core/ServerErrorTexts.h"
#include "db/DbError.h"
#include "exchange/ErrorText.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace cli {

const char* const CliSession::kPasswordVariable = "PARVENOX_PASSWORD";

namespace {

core::AppPaths sessionPaths(const QString& settingsFile)
{
    core::AppPaths paths = core::AppPaths::forExecutable(QCoreApplication::applicationDirPath());
    if (!settingsFile.isEmpty())
        paths.settingsFile = QFileInfo(settingsFile).absoluteFilePath();
    return paths;
}

}  // namespace

CliSession::CliSession(const SessionOptions& options, StderrPrompts& prompts)
    : m_prompts(prompts), m_dialogs(options.user, options.password)
{
    if (options.user.isEmpty())
        throw CliError(QStringLiteral("Укажите пользователя: --user ИМЯ."));
    // The login compares as many characters as the password field holds; a longer password
    // would log in on its beginning alone, so it is refused rather than cut.
    if (options.password.size() > core::LoginService::kMaxPasswordLength)
        throw CliError(QStringLiteral("Пароль в переменной окружения %1 длиннее %2 символов: такого пароля у пользователя "
                                      "быть не может. Вход не выполнен.")
                           .arg(QString::fromLatin1(kPasswordVariable))
                           .arg(core::LoginService::kMaxPasswordLength));
    const core::AppPaths paths = sessionPaths(options.settingsFile);
    // A missing file would be created by the start-up; a headless run only reads settings.
    if (!QFileInfo::exists(paths.settingsFile))
        throw CliError(QStringLiteral("Не найден файл настроек %1.").arg(paths.settingsFile));
    m_module = std::make_unique<core::DataModule>(m_prompts, m_dialogs, paths, m_registry, m_referenceFiles);
    // Without windows there is nothing to end abruptly: a lost connection is an error like others.
    m_module->setExitProcess([] {});
    try {
        m_module->open(QStringList{QStringLiteral("parvenox")});
    } catch (const db::DbError& error) {
        // A wrong password, a missing file, a file another program holds: the sentence says
        // which, the server's text under it says exactly what for whoever mends it.
        throw CliError(QStringLiteral("Не удалось начать работу с базой данных: ")
                       + (error.isLockConflict() ? exchange::errorText(error) + u'\n' + error.message()
                                                 : core::serverErrorLines(error)));
    } catch (const std::exception& error) {
        throw CliError(QStringLiteral("Не удалось начать работу с базой данных: ") + exchange::errorText(error));
    }
    if (m_dialogs.pathWasAsked())
        throw CliError(QStringLiteral("В файле настроек %1 не указан путь к базе данных.").arg(paths.settingsFile));
    if (m_dialogs.loginFailed())
        throw CliError(QStringLiteral("Вход пользователя \"%1\" не выполнен.").arg(options.user));
    if (m_module->terminationRequested())
        throw CliError(QStringLiteral("Программа завершила запуск без входа пользователя."));
}

CliSession::~CliSession()
{
    if (m_module)
        m_module->setTerminating(true);
}

}  // namespace cli

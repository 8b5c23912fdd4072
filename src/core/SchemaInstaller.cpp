/*
 * Locates the schema scripts and builds database files from them. createFirstDatabase checks the
 * password and has createDatabaseFromSchema create the file and run every script. It then opens a
 * second connection to insert the administrator and commit. Each function connects for itself and
 * disconnects at the end.
 */
#include "core/SchemaInstaller.h"

#include "core/AppError.h"
#include "core/LoginService.h"
#include "db/Database.h"
#include "db/Script.h"
#include "db/Statement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace core {

QString schemaDirectory()
{
    const QString fromEnvironment = qEnvironmentVariable("PARVENOX_SCHEMA_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // applicationDirPath needs an application object, so without one only the environment and the
    // built-in folder are tried.
    if (QCoreApplication::instance()) {
        const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/parvenox/schema");
        if (QFileInfo::exists(installed))
            return QDir::cleanPath(installed);
    }
    return QStringLiteral(PARVENOX_SCHEMA_DIR);
}

void installSchema(db::Database& database, const QString& directory)
{
    const QDir dir(directory);
    // Only files are taken, sorted by name, so a script's name fixes when it runs.
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        throw AppError(QStringLiteral("В папке %1 нет файлов схемы базы данных (*.sql)").arg(directory));
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("Не удалось прочитать файл %1").arg(file.fileName()));
        // A throw from runScript stops the loop, and the later scripts are not run.
        db::runScript(database, QString::fromUtf8(file.readAll()));
    }
}

void createDatabaseFromSchema(const QString& path, const QString& directory)
{
    // Checked first, so an existing file is never passed to create.
    if (QFileInfo::exists(path))
        throw AppError(QStringLiteral("Файл %1 уже существует. Укажите другое имя файла базы данных.").arg(path));
    db::Database::Params params;
    params.path = path;
    db::Database::create(params);
    db::Database database;
    database.connect(params);
    installSchema(database, directory);
    database.disconnect();
}

void createFirstDatabase(const QString& path, const QString& administratorPassword)
{
    // The length is counted in QString code units against the login's limit.
    if (administratorPassword.isEmpty() || administratorPassword.size() > LoginService::kMaxPasswordLength)
        throw AppError(QStringLiteral("Пароль администратора должен содержать от 1 до %1 символов.")
                           .arg(LoginService::kMaxPasswordLength));
    createDatabaseFromSchema(path);
    db::Database::Params params;
    params.path = path;
    db::Database database;
    database.connect(params);
    db::Statement(database, QStringLiteral(
        "insert into SP_USER (NAME, PASSW, FROLE, WREG) values (:NAME, :PASSW, 'a', '+;+')"))
        .bind({{QStringLiteral("NAME"), kFirstAdministrator}, {QStringLiteral("PASSW"), administratorPassword}})
        .execute();
    database.transaction().commit();
    database.disconnect();
}

}  // namespace core

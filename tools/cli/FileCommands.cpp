/*
 * Defines the import and export commands for reference DBF files. Prepare collects the file or
 * table names and the options from the command line, and the action checks the user's rights on
 * the opened session before any reading or writing. Import streams its result lines to standard
 * error through ResultLines, and export notes a summary message there.
 */
#include "CliCommands.h"
#include "CliSession.h"

#include "core/AppError.h"
#include "files/export/ReferenceExport.h"
#include "files/import/ImportProgress.h"
#include "files/import/ReferenceImport.h"

namespace cli {
namespace {

// The result text of a load, line by line on standard error, for the scheduler's log.
class ResultLines : public files::ImportProgress {
public:
    explicit ResultLines(StderrPrompts& prompts) : m_prompts(prompts) {}
    void lineAdded(const QString& line) override { m_prompts.note(line); }

private:
    StderrPrompts& m_prompts;
};

int importFiles(CliSession& session, const QStringList& paths)
{
    core::DataModule& module = session.module();
    // The administrator check runs before any file is opened.
    files::ReferenceImport::requireAdministrator(module.state());
    ResultLines lines(session.prompts());
    files::ReferenceImport import(files::importEnvironment(module), lines);
    import.loadUnattended(paths);
    // The exit code depends only on the error count of the load: zero errors exit 0, any error
    // exits 1.
    return import.counts().errors == 0 ? kExitOk : kExitFailed;
}

int exportTables(CliSession& session, const QStringList& tables, const QString& folder, files::ExportPasswords passwords)
{
    core::DataModule& module = session.module();
    // Export applies its own administrator check and raises core::AppError rather than CliError.
    if (!module.state().isAdministrator())
        throw core::AppError(QStringLiteral("Выгрузку справочников может делать только администратор!"));
    const files::ReferenceExportResult written = files::exportReferences(module.database(), folder, tables, passwords);
    session.prompts().note(files::referenceExportMessage(written));
    return kExitOk;
}

QStringList takeWords(CliArguments& arguments, const QString& what)
{
    QStringList words;
    // Collects plain words until takeWord returns an empty string; an empty result raises CliError
    // naming what was missing.
    for (QString word = arguments.takeWord(); !word.isEmpty(); word = arguments.takeWord())
        words << word;
    if (words.isEmpty())
        throw CliError(QStringLiteral("Не указаны %1.").arg(what));
    return words;
}

}  // namespace

QVector<CliCommand> fileCommands()
{
    CliCommand load;
    load.name = QStringLiteral("import");
    load.usage = QStringLiteral("import ФАЙЛ.DBF...");
    load.summary = QStringLiteral("загрузить справочники из DBF-файлов по первичному ключу (имя файла - имя таблицы); "
                                  "при ошибках ничего не сохраняется");
    load.prepare = [](CliArguments& arguments) -> CliAction {
        const QStringList paths = takeWords(arguments, QStringLiteral("файлы для загрузки"));
        return [paths](CliSession& session) { return importFiles(session, paths); };
    };

    CliCommand unload;
    unload.name = QStringLiteral("export");
    unload.usage = QStringLiteral("export ТАБЛИЦА... --to ПАПКА [--with-passwords]");
    unload.summary = QStringLiteral("выгрузить таблицы-справочники в DBF-файлы (кодировка DOS) в папку; пароли "
                                    "(SP_USER.PASSW, пароли в SPARAMS) выгружаются только с --with-passwords, "
                                    "в файлы, доступные лишь владельцу");
    unload.prepare = [](CliArguments& arguments) -> CliAction {
        // --to and the switch are taken before the plain words, so the folder after "--to" is not
        // read as a table name.
        const QString folder = arguments.requireOption(QStringLiteral("--to"));
        // Passwords are written only when --with-passwords is present; otherwise they are left
        // out.
        const files::ExportPasswords passwords = arguments.takeSwitch(QStringLiteral("--with-passwords"))
                                                     ? files::ExportPasswords::Written
                                                     : files::ExportPasswords::LeftOut;
        const QStringList tables = takeWords(arguments, QStringLiteral("таблицы для выгрузки"));
        return [tables, folder, passwords](CliSession& session) { return exportTables(session, tables, folder, passwords); };
    };
    return {load, unload};
}

}  // namespace cli

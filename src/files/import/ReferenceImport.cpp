/*
 * Loads reference tables from DBF files into the database and keeps a running result text of the
 * load. Each public entry point checks its input, resets the state through startLoad, loads each
 * file with loadTable and loadRecords, then calls finishLoad, which writes the totals, commits or
 * rolls back the shared transaction and appends the text to the import log file. Every line goes
 * both to m_lines and to the progress object through log. When enabled, saveProgress commits every
 * thousand changed rows and records those counts in m_saved, which finishLoad falls back to when a
 * load is undone.
 */
#include "files/import/ReferenceImport.h"

#include "core/AppError.h"
#include "core/Journal.h"
#include "core/Prompts.h"
#include "core/RunState.h"
#include "core/TextServices.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "files/dbf/DbfError.h"
#include "files/dbf/DbfTable.h"
#include "files/import/AutomaticImportFiles.h"
#include "files/import/ImportLogFile.h"
#include "files/import/ImportProgress.h"
#include "files/import/RecordErrorText.h"
#include "files/import/RecordLoader.h"
#include "files/import/TableColumns.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace files {
namespace {

using core::quoted;

// Separator lines for the result text: the rule closes a load or a stop, the dash opens each
// record error.
const QString kRule = QString(60, QLatin1Char('='));
const QString kDash = QString(60, QLatin1Char('-'));

QString nowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QString timeText()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

// Files from elsewhere often arrive read-only (copied from a disc); the automatic-update files
// are made writable before they are deleted.
void makeWritable(const QString& path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
}

// A password column (SP_USER.PASSW) is never written to the result text, the log file or the
// console: a failed user record would otherwise leave the password readable by anyone.
bool holdsPassword(const QString& fieldName)
{
    // The name is trimmed and compared without case, so "passw", " PASSWD" and "PASSWORD" are all
    // treated as password fields.
    return fieldName.trimmed().startsWith(QLatin1String("PASSW"), Qt::CaseInsensitive);
}

// The text of a field as it may appear in messages, with any password field replaced by three
// asterisks.
QString shownValue(const DbfTable& dbf, int field)
{
    return holdsPassword(dbf.fieldName(field)) ? QStringLiteral("***") : dbf.fieldData(field);
}

}  // namespace

ReferenceImport::ReferenceImport(ImportEnvironment environment, ImportProgress& progress)
    : m_env(std::move(environment)), m_progress(progress)
{
}

void ReferenceImport::requireAdministrator(const core::RunState& state)
{
    if (!state.isAdministrator())
        throw core::AppError(QStringLiteral("Загрузку данных может делать только администратор!"));
}

// Every result line passes through here, so the window and the log file written by finishLoad show
// the same text.
void ReferenceImport::log(const QString& line)
{
    m_lines << line;
    m_progress.lineAdded(line);
}

// Resets everything from an earlier run on this object, so the counts, the saved point and the
// stop flag always describe the current load only.
void ReferenceImport::startLoad()
{
    m_lines.clear();
    m_counts = {};
    m_savedAt = 0;
    m_saved = {};
    m_stopped = false;
    m_progress.resultCleared();
    log(nowText() + QStringLiteral(": Идет загрузка данных. Ждите..."));
}

// Both checks come before startLoad, so a missing name or file throws without clearing the
// previous result or touching the transaction.
void ReferenceImport::loadFile(const QString& path)
{
    if (path.trimmed().isEmpty())
        throw core::AppError(QStringLiteral("Укажите имя файла для загрузки!"));
    if (!QFileInfo(path).isFile())
        throw core::AppError(QStringLiteral("Файл %1 не существует!").arg(quoted(path)));
    startLoad();
    const QString table = importTableName(path);
    log(nowText() + QStringLiteral(": Загрузка справочника ") + table);
    loadTable(path, table);
    finishLoad(Ending::AskUser, QDir::toNativeSeparators(path));
}

void ReferenceImport::loadDeclarations(const QString& folder)
{
    if (folder.trimmed().isEmpty())
        throw core::AppError(QStringLiteral("Укажите папку, из которой загружать данные!"));
    if (!QFileInfo(folder).isDir())
        throw core::AppError(QStringLiteral("Папка %1 не существует!").arg(quoted(folder)));
    startLoad();
    const QString declarations = QDir(folder).filePath(QStringLiteral("ALC.DBF"));
    if (!QFileInfo(declarations).isFile())
        throw core::AppError(QStringLiteral("Файл %1 не существует!").arg(quoted(declarations)));
    log(nowText() + QStringLiteral(": Загрузка деклараций"));
    finishLoad(Ending::AskUser, QDir::toNativeSeparators(folder));
}

// The files are listed before the load starts; a stop request ends the loop, and any files not yet
// reached are still deleted or kept with the rest.
void ReferenceImport::loadAutomatic(const QString& folder)
{
    const QStringList paths = automaticImportFiles(folder);
    startLoad();
    for (const QString& path : paths) {
        if (m_stopped)
            break;
        const QString table = importTableName(path);
        log(nowText() + QStringLiteral(": Загрузка справочника ") + table);
        loadTable(path, table);
    }
    finishLoad(Ending::CommitUnlessErrors, QStringLiteral("Автоматическое обновление"));
    // Only a complete load without errors deletes the files without asking; after errors or a stop
    // the user chooses, and the default answer Yes keeps them for the next start.
    if (m_counts.errors == 0 && !m_stopped) {
        m_env.prompts.info(QStringLiteral("Автоматическая загрузка справочников закончена."));
        deleteFiles(paths);
        return;
    }
    const QString question =
        QStringLiteral("Автоматическая загрузка справочников ") +
        (m_stopped ? QStringLiteral("была прервана пользователем. ") : QStringLiteral("не удалась из-за ошибок. ")) +
        QStringLiteral("Попробовать загрузить их при следующем запуске?\r\n(Если выбрать \"Нет\", то файлы автоматического "
                       "обновления будут удалены!)");
    const core::PromptButton answer = m_env.prompts.ask(QStringLiteral("Запрос"), question, core::PromptIcon::Question,
                                                        core::PromptButton::Yes | core::PromptButton::No,
                                                        core::PromptButton::Yes);
    if (answer == core::PromptButton::No)
        deleteFiles(paths);
}

void ReferenceImport::loadUnattended(const QStringList& paths)
{
    // Every path is checked before startLoad, so a single missing file throws before anything is
    // logged or loaded.
    for (const QString& path : paths) {
        if (!QFileInfo(path).isFile())
            throw core::AppError(QStringLiteral("Файл %1 не существует!").arg(quoted(path)));
    }
    startLoad();
    QStringList names;
    for (const QString& path : paths) {
        if (m_stopped)
            break;
        const QString table = importTableName(path);
        log(nowText() + QStringLiteral(": Загрузка справочника ") + table);
        loadTable(path, table);
        names << QDir::toNativeSeparators(path);
    }
    finishLoad(Ending::CommitUnlessErrors, names.join(QStringLiteral(", ")));
}

// A table-level failure counts as one error, so under CommitUnlessErrors it also undoes the whole
// load.
void ReferenceImport::tableFailed(const QString& message)
{
    ++m_counts.errors;
    log(message);
    m_env.prompts.error(message);
}

void ReferenceImport::loadTable(const QString& path, const QString& table)
{
    // The table name from the file is checked against the metadata, and the name the metadata
    // returns is the one used for loading.
    const std::optional<QString> found = TableColumns::findTable(m_env.database, table);
    if (!found) {
        tableFailed(QStringLiteral("Таблицы %1 не существует в базе данных!").arg(quoted(table)));
        return;
    }
    // The user's file is only read: its permissions and bytes stay as they were.
    DbfTable dbf;
    try {
        dbf.setTableName(path);
        dbf.setReadOnly(true);
        dbf.open();
    } catch (const DbfError& error) {
        tableFailed(error.message());
        return;
    }
    // An empty file opens and closes without writing a journal entry or starting a table in the
    // progress display.
    if (dbf.recordCount() > 0)
        loadRecords(dbf, *found);
    dbf.close();
}

// Writes one journal entry per table, then loads the records in order through a single
// RecordLoader, which prepares each statement shape only once.
void ReferenceImport::loadRecords(DbfTable& dbf, const QString& table)
{
    const int count = static_cast<int>(dbf.recordCount());
    m_progress.tableStarted(QStringLiteral("Результаты загрузки (всего записей: %1):").arg(count), count);
    core::writeJournal(m_env.database, m_env.userName,
                       {QString(), QStringLiteral("IMPORT"), QString(), QStringLiteral("Загрузка таблицы ") + table, {}});
    RecordLoader loader(m_env.database, table);
    // Each pass handles the current record and only then moves on; position counts every record,
    // deleted ones included, so progress reaches count on the last one.
    for (int position = 1;; ++position) {
        if (!dbf.isDeleted()) {
            try {
                // A record that fails is counted and logged by recordFailed, and the loop goes on
                // to the next record.
                if (loader.loadRecord(dbf) == RecordLoader::Result::Updated)
                    ++m_counts.updated;
                else
                    ++m_counts.added;
            } catch (const std::exception& error) {
                recordFailed(dbf, table, error);
            }
        }
        // Called after every record, even deleted or failed ones; saveProgress itself decides
        // whether a thousand rows have been reached.
        if (m_saveEvery1000)
            saveProgress();
        m_progress.recordDone(position, count);
        // The stop check comes after the record is done, so the record shown as done is really
        // finished, and finishLoad still runs in the caller.
        if (m_progress.stopRequested()) {
            log(timeText() + QStringLiteral(": Загрузка прервана пользователем!"));
            log(kRule);
            m_stopped = true;
            return;
        }
        if (dbf.atEnd())
            break;
        try {
            dbf.next();
        } catch (const DbfError& error) {
            tableFailed(error.message());
            return;
        }
    }
    m_progress.recordDone(count, count);
}

void ReferenceImport::recordFailed(const DbfTable& dbf, const QString& table, const std::exception& error)
{
    ++m_counts.errors;
    log(kDash);
    log(QStringLiteral("ОШИБКА при загрузке в таблицу ") + quoted(table));
    // The first three field values are logged only when the field count falls within this range,
    // with passwords masked by shownValue.
    if (dbf.fieldCount() >= 3 && dbf.fieldCount() <= 98) {
        QStringList first;
        for (int n = 1; n <= 3; ++n)
            first << shownValue(dbf, n);
        log(first.join(QLatin1Char(' ')));
    }
    log(recordErrorText(error, m_env.checkText));
}

// Every thousand rows become durable: a full commit and a fresh transaction, so a long load
// neither holds old record versions nor loses more than the last thousand rows.
void ReferenceImport::saveProgress()
{
    const int changed = m_counts.changed();
    // Example: after 1000 changes a save happens and m_savedAt becomes 1000; if the next record
    // fails, changed is still 1000, and this check stops a second commit.
    if (changed == 0 || changed % 1000 != 0 || changed == m_savedAt)
        return;
    db::Transaction& transaction = m_env.database.transaction();
    transaction.commit();
    transaction.start();
    m_savedAt = changed;
    m_saved = m_counts;
    log(timeText() + QStringLiteral(": ИЗМЕНЕНИЯ СОХРАНЕНЫ ПОСЛЕ %1 ЗАПИСЕЙ.").arg(changed));
}

void ReferenceImport::finishLoad(Ending ending, const QString& source)
{
    // A load that keeps nothing when a record failed reports what it kept, not what it had
    // loaded before the rollback: the rows saved every thousand, or none.
    const bool undone = ending == Ending::CommitUnlessErrors && m_counts.errors > 0;
    // Example: 2500 rows changed, the last save was at 2000, then a record failed: discarded is
    // 500 and the counts go back to the 2000 already committed. The error count is left unchanged.
    const int discarded = undone ? m_counts.changed() - m_saved.changed() : 0;
    if (undone) {
        m_counts.added = m_saved.added;
        m_counts.updated = m_saved.updated;
    }
    log(kRule);
    log(nowText());
    log(QStringLiteral("Добавлено записей: %1").arg(m_counts.added));
    log(QStringLiteral("Обновлено записей: %1").arg(m_counts.updated));
    log(QStringLiteral("Ошибочных записей: %1").arg(m_counts.errors));
    for (int i = 0; i < 3; ++i)
        m_progress.beep();
    db::Transaction& transaction = m_env.database.transaction();
    if (ending == Ending::CommitUnlessErrors) {
        if (!undone) {
            transaction.commitRetaining();
        } else {
            transaction.rollbackRetaining();
            log(QStringLiteral("ИЗМЕНЕНИЯ НЕ СОХРАНЕНЫ из-за ошибочных записей (отменено загруженных записей: %1).")
                    .arg(discarded));
        }
    } else if (m_counts.changed() > 0) {
        // The question is asked only when something changed, so an AskUser load that changed
        // nothing neither commits nor rolls back.
        const core::PromptButton answer =
            m_env.prompts.ask(QStringLiteral("Запрос"), QStringLiteral("Сохранить изменения?"), core::PromptIcon::Question,
                              core::PromptButton::Ok | core::PromptButton::Cancel, core::PromptButton::Ok);
        if (answer == core::PromptButton::Ok) {
            transaction.commitRetaining();
            log(QStringLiteral("ИЗМЕНЕНИЯ СОХРАНЕНЫ."));
        } else {
            transaction.rollbackRetaining();
            log(QStringLiteral("ИЗМЕНЕНИЯ НЕ СОХРАНЕНЫ."));
        }
    }
    // The log is written after the commit or rollback, so it ends with the line saying whether the
    // changes were kept.
    appendImportLog(m_env.logFile, source, nowText(), m_lines);
}

void ReferenceImport::deleteFiles(const QStringList& paths)
{
    QStringList kept;
    for (const QString& path : paths) {
        // The file is made writable first, because a read-only file might not be removed; a path
        // that is already gone is not reported.
        makeWritable(path);
        if (QFile::exists(path) && !QFile::remove(path))
            kept << QDir::toNativeSeparators(path);
    }
    if (!kept.isEmpty())
        m_env.prompts.error(QStringLiteral("Не удалось удалить файлы автоматического обновления:\r\n") +
                            kept.join(QStringLiteral("\r\n")));
}

}  // namespace files

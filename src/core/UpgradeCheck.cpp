/*
 * Runs the administrator's start-up checks in a fixed order: the upgrade script beside the
 * program, the schema version in DB_INFO, then the waiting reference files. Each step returns
 * quietly when its condition is absent or the user declines, and an error thrown by one step stops
 * the later ones. After a version update or a reference load, reopenReferences makes the shared
 * lists read the new data.
 */
#include "core/UpgradeCheck.h"

#include "core/AppError.h"
#include "core/DataModule.h"
#include "core/Journal.h"
#include "core/Prompts.h"
#include "core/ReferenceFilesLoad.h"
#include "core/UpgradeFile.h"
#include "db/Statement.h"

#include <QFile>
#include <QFileInfo>

namespace core {
namespace {

// The schema version the sibling program leaves when this program must finish its update.
constexpr int kVersionUpdateNeeded = 66;
const QString kUpgradeDone = QStringLiteral("Обновление закончено.");

}  // namespace

void UpgradeCheck::run()
{
    if (!m_module.state().isAdministrator())
        return;
    runUpgradeFile();
    checkVersion();
    offerReferenceFiles();
}

void UpgradeCheck::runUpgradeFile()
{
    const QString path = m_module.paths().upgradeFile();
    if (!QFileInfo(path).isFile())
        return;
    Prompts& prompts = m_module.prompts();
    if (!prompts.confirm(QStringLiteral("Найден файл Parvenox.sql. Начать обновление ?\r\n"
                                        "(Убедитесь, что к базе данных никто не подключен, кроме Вас!)")))
        return;
    // The file is read and split before anything is journalled or run, so an unreadable file
    // throws with the database untouched.
    const QStringList statements = upgradeStatements(readUpgradeFile(path));
    m_module.writeJournal({QString(), QStringLiteral("PROGRAM"), QString(),
                           QStringLiteral("Обновление программы из Parvenox.sql"), {}});
    // Commits the journal entry before the first statement runs.
    m_module.database().transaction().commitRetaining();
    runUpgradeStatements(m_module.database(), statements);
    // Owner write permission is added first so a read-only file can still be removed; a file left
    // in place would start the upgrade again at the next start.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    if (!QFile::remove(path))
        throw AppError(QStringLiteral("Обновление выполнено, но файл %1 не удалось удалить. Удалите его, "
                                      "чтобы обновление не запускалось повторно.").arg(path));
    prompts.notify(QStringLiteral("Сообщение"), kUpgradeDone, PromptIcon::Information);
}

void UpgradeCheck::checkVersion()
{
    db::Statement statement(m_module.database(), QStringLiteral("SELECT * FROM DB_INFO"));
    const db::Dataset info = statement.open();
    // A database without DB_INFO rows or without a DB_VERSION column is left alone.
    if (info.isEmpty() || info.fieldIndex(QStringLiteral("DB_VERSION")) < 0)
        return;
    bool isNumber = false;
    const int version = info.value(0, QStringLiteral("DB_VERSION")).toString().trimmed().toInt(&isNumber);
    // Only exactly 66 leads to the prompt; "66 " passes after trimming, while "abc" or 67 return.
    if (!isNumber || version != kVersionUpdateNeeded)
        return;
    Prompts& prompts = m_module.prompts();
    if (!prompts.confirm(QStringLiteral("Требуется выполнить обновление базы данных. Сделать это сейчас?\r\n"
                                        "(Убедитесь, что к базе данных никто не подключен, кроме Вас!)")))
        return;
    m_module.reopenReferences();
    prompts.notify(QStringLiteral("Сообщение"), kUpgradeDone, PromptIcon::Information);
}

void UpgradeCheck::offerReferenceFiles()
{
    if (!m_referenceFiles.filesWaiting(m_module.paths().importDir()))
        return;
    const PromptButton answer = m_module.prompts().ask(
        QStringLiteral("Подтверждение"),
        QStringLiteral("Найдены файлы автоматического обновления справочников. Загрузить их сейчас?"),
        PromptIcon::Question, PromptButton::Ok | PromptButton::Cancel, PromptButton::Ok);
    if (answer != PromptButton::Ok)
        return;
    m_referenceFiles.load(m_module);
    m_module.reopenReferences();
}

}  // namespace core

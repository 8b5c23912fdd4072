/*
 * Reads the administrator's upgrade script, splits it into statements at lines holding only "^",
 * and runs them one by one with a commit after each.
 */
#include "core/UpgradeFile.h"

#include "core/AppError.h"
#include "db/Database.h"
#include "db/Script.h"
#include "db/Transaction.h"
#include "text/Codepage.h"

#include <QFile>
#include <QStringDecoder>

namespace core {

QString readUpgradeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удалось прочитать файл %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // On any invalid UTF-8 the whole file is decoded again as Windows-1251, not just the bad part.
    if (utf8.hasError())
        text = text::decode(bytes, text::Codepage::Win1251);
    // Dropping a leading byte-order mark keeps it out of the first statement.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QStringList upgradeStatements(const QString& text)
{
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList statements;
    QStringList collected;
    for (const QString& line : normalized.split(QLatin1Char('\n'))) {
        // Example: "a\n^\n\n^\nb" gives just "a": the blank statement between the markers is
        // dropped and "b" has no closing marker.
        if (line.trimmed() != QLatin1String("^")) {
            collected << line;
            continue;
        }
        const QString statement = collected.join(QLatin1Char('\n'));
        if (!statement.trimmed().isEmpty())
            statements << statement;
        collected.clear();
    }
    return statements;
}

void runUpgradeStatements(db::Database& database, const QStringList& statements)
{
    db::Transaction& transaction = database.transaction();
    for (const QString& statement : statements) {
        db::TransactionGuard guard(transaction);
        db::executeImmediate(database, transaction, statement);
        guard.commit();
    }
}

}  // namespace core

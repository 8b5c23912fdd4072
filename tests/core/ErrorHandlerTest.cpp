/*
 * Drives the error handler with real failing statements against a test database and checks which
 * prompt it shows, whether it asks the program to end and what it writes to the error log; the log
 * appender is also tested on its own. ScriptedPrompts records every prompt instead of showing it,
 * and the exit callback only counts its calls. handleFailing runs the statement, rolls back
 * retaining and passes the caught exception to the handler, the way a server error reaches it in
 * the running program. Check-constraint texts come from the DB_CHECKS table: while the
 * constraint's row is present the user gets an input warning, and without it the general server
 * error dialog and a log line.
 */
#include "CoreSeed.h"

#include "core/AppError.h"
#include "core/AppErrorHandler.h"
#include "core/ErrorLog.h"
#include "core/LockConflict.h"
#include "support/ScriptedPrompts.h"
#include "core/ServerErrorTexts.h"
#include "db/DbError.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace core;
using testsupport::ScriptedPrompts;

namespace {

class ErrorHandlerTest : public ::testing::Test {
protected:
    // Returns the log's contents, or an empty string when the file cannot be opened, as when
    // nothing was ever logged.
    QString logText()
    {
        QFile file(m_log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Runs a statement that fails and hands its error to the handler, as the event loop would.
    void handleFailing(const QString& sql)
    {
        try {
            coreseed::exec(m_db.database(), sql);
            FAIL() << "the statement did not fail";
        } catch (const std::exception& error) {
            // The failed statement's work is rolled back while the transaction stays open, before
            // the handler runs and reads the database for check texts or the other user's name.
            m_db.database().transaction().rollbackRetaining();
            m_handler.handle(error);
        }
    }

    // Members are built in declaration order: m_log needs m_dir, and m_handler needs the database,
    // prompts, log path and exit counter, so it must stay last.
    QTemporaryDir m_dir;
    QString m_log = m_dir.filePath(QStringLiteral("ErrorLog.txt"));
    testsupport::TestDatabase m_db;
    ScriptedPrompts m_prompts;
    // Counts how often the handler asks the program to end; tests expect 1 after a lost connection
    // and 0 otherwise.
    int m_exits = 0;
    AppErrorHandler m_handler{m_db.database(), m_prompts, m_log, [this] { ++m_exits; }};
};

TEST_F(ErrorHandlerTest, CheckConstraintShowsItsTextAsAnInputError)
{
    // FROLE 'z' breaks the CHK_SP_USER_FROLE check; its text from DB_CHECKS is shown as a warning,
    // and an empty log shows nothing was written.
    handleFailing(QStringLiteral("insert into SP_USER (NAME, PASSW, FROLE, WREG) values ('x', 'y', 'z', '-')"));
    ASSERT_EQ(m_prompts.entries().size(), 1);
    EXPECT_EQ(m_prompts.last().kind, ScriptedPrompts::Kind::Notify);
    EXPECT_EQ(m_prompts.last().title, QStringLiteral("Ошибка ввода"));
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Права пользователя на заявки должны быть \"a\", \"b\", \"v\" или \"-\"!"));
    EXPECT_EQ(m_prompts.last().icon, PromptIcon::Warning);
    EXPECT_TRUE(logText().isEmpty());
}

// A row another workstation is changing: the user is told in Russian which table's rows are
// busy and whose (the other program names its user on its connection), not the server's text.
TEST_F(ErrorHandlerTest, ALockConflictSaysWhatIsBusyAndByWhom)
{
    // The second connection names its user and leaves its update of DB_INFO uncommitted, so the
    // same update below meets a lock conflict.
    auto other = m_db.openSecondConnection();
    announceUserOnConnection(*other, QStringLiteral("zavotd"));
    db::Statement(*other, QStringLiteral("update DB_INFO set DB_VERSION=DB_VERSION")).execute();  // not committed

    handleFailing(QStringLiteral("update DB_INFO set DB_VERSION=DB_VERSION"));
    ASSERT_EQ(m_prompts.entries().size(), 1);
    EXPECT_EQ(m_prompts.last().title, QStringLiteral("Данные заняты"));
    EXPECT_TRUE(m_prompts.last().text.startsWith(
        QStringLiteral("Записи таблицы \"Версия базы данных\" сейчас изменяет пользователь \"zavotd\"")))
        << m_prompts.last().text.toStdString();
    EXPECT_FALSE(m_prompts.last().text.contains(QStringLiteral("concurrent")));

    // Once the other transaction is over the server cannot tell whose it was.
    other->transaction().rollback();
    // An error naming a transaction number with no live transaction behind it; without a name the
    // text says "another user".
    const db::DbError gone(db::DbError::kUpdateConflict, -913,
                           QStringLiteral("update conflicts with concurrent update\nconcurrent transaction number is 999999"),
                           QStringLiteral("update DB_INFO set DB_VERSION=DB_VERSION"));
    EXPECT_EQ(lockConflictText(gone, &m_db.database()),
              QStringLiteral("Записи таблицы \"Версия базы данных\" сейчас изменяет другой пользователь. Действие не выполнено, ваши "
                             "данные не изменены: повторите его, когда другой пользователь закончит работу с ними."));
}

TEST_F(ErrorHandlerTest, CheckWithoutATextGoesToTheServerErrorDialogAndTheLog)
{
    // Removing the constraint's row leaves the handler no text, so the same insert now reaches the
    // server error dialog with the general check text and is logged.
    coreseed::exec(m_db.database(), QStringLiteral("delete from DB_CHECKS where NAME='CHK_SP_USER_FROLE'"));
    handleFailing(QStringLiteral("insert into SP_USER (NAME, PASSW, FROLE, WREG) values ('x', 'y', 'z', '-')"));
    ASSERT_EQ(m_prompts.entries().size(), 1);
    const ServerErrorReport& report = m_prompts.last().serverError;
    EXPECT_EQ(m_prompts.last().kind, ScriptedPrompts::Kind::ServerError);
    EXPECT_EQ(report.caption, QStringLiteral("Ошибка сервера БД InterBase"));
    EXPECT_EQ(report.code, db::DbError::kCheckConstraint);
    EXPECT_EQ(report.text, serverErrorText(db::DbError::kCheckConstraint, QString()));
    EXPECT_TRUE(report.serverMessage.contains(QStringLiteral("CHK_SP_USER_FROLE")));
    // Log lines carry ": EIBError: " after the time and end with the numeric code in parentheses.
    EXPECT_TRUE(logText().contains(QStringLiteral(": EIBError: ")));
    EXPECT_TRUE(logText().trimmed().endsWith(QStringLiteral("(335544558)")));
}

TEST_F(ErrorHandlerTest, KeyViolationGetsItsRussianText)
{
    coreseed::addUser(m_db.database(), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("v"), QStringLiteral("-"), 0);
    // Adding the user "u" a second time breaks the key, and the dialog carries the key-violation
    // text instead of the general one.
    handleFailing(QStringLiteral("insert into SP_USER (NAME, PASSW, FROLE, WREG) values ('u', 'p', 'v', '-')"));
    EXPECT_EQ(m_prompts.last().serverError.text, QStringLiteral("Запись с таким значением ключа уже существует."));
}

TEST_F(ErrorHandlerTest, UserExceptionShowsItsOwnTextAndUnknownCodesTheGeneralOne)
{
    // For this code the text shown is the server message's line after its first one; a code with
    // no text of its own, such as 1, falls back to the general message.
    EXPECT_EQ(serverErrorText(335544517, QStringLiteral("exception 1\nЗаявка уже отправлена")), QStringLiteral("Заявка уже отправлена"));
    EXPECT_EQ(serverErrorText(1, QStringLiteral("x")), QStringLiteral("Сервер БД InterBase вернул ошибку."));
}

TEST_F(ErrorHandlerTest, LostConnectionSaysSoAndEndsTheProgram)
{
    // A lost connection is shown, logged with its code and ends the program through the exit
    // callback once; the server's message follows two CRLF breaks.
    m_handler.handle(db::DbError(db::DbError::kLostConnection, -902, QStringLiteral("connection lost to database")));
    EXPECT_EQ(m_exits, 1);
    EXPECT_EQ(m_prompts.last().title, QStringLiteral("Ошибка"));
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Отсутствует соединение с сервером! Все несохраненные данные будут "
                                                    "потеряны.\r\n\r\nИсходное сообщение об ошибке: connection lost to database"));
    EXPECT_TRUE(logText().contains(QStringLiteral("connection lost to database (335544741)")));
}

TEST_F(ErrorHandlerTest, NetworkErrorWithoutAConnectionIsAnOrdinaryServerError)
{
    // With the database already disconnected, a network error is not taken as a lost connection:
    // no exit, only the server error dialog.
    m_db.database().disconnect();
    m_handler.handle(db::DbError(db::DbError::kNetworkError, -902, QStringLiteral("Unable to complete network request")));
    EXPECT_EQ(m_exits, 0);
    EXPECT_EQ(m_prompts.last().kind, ScriptedPrompts::Kind::ServerError);
}

TEST_F(ErrorHandlerTest, ProgramErrorsShowTheirMessage)
{
    // Program errors, whether AppError or a plain std::exception, show their own message and are
    // never logged.
    m_handler.handle(AppError(QStringLiteral("Укажите файл базы данных !")));
    m_handler.handle(std::runtime_error("disk full"));
    ASSERT_EQ(m_prompts.entries().size(), 2);
    EXPECT_EQ(m_prompts.entries()[0].text, QStringLiteral("Укажите файл базы данных !"));
    EXPECT_EQ(m_prompts.entries()[0].title, QStringLiteral("Ошибка"));
    EXPECT_EQ(m_prompts.entries()[0].icon, PromptIcon::Warning);
    EXPECT_EQ(m_prompts.entries()[1].text, QStringLiteral("disk full"));
    EXPECT_TRUE(logText().isEmpty());
}

TEST(ErrorLogTest, ABigLogIsCutToItsLastLinesBeforeTheNewOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ErrorLog.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The old log is ASCII lines just past 100000 bytes, so the appender has to cut it; ASCII
    // keeps bytes and characters equal for the comparisons below.
    QByteArray old;
    for (int i = 0; old.size() <= 100000; ++i)
        old += "01.01.2024 10:00:00: EIBError: old error number " + QByteArray::number(i) + " (335544321)\n";
    file.write(old);
    file.close();

    appendErrorLog(path, QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)), QStringLiteral("новая\nошибка"), 335544665);

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const QString tail = QString::fromLatin1(old.right(50000));
    // The cut keeps the last 50000 bytes and drops the partial line at their start, so the file
    // resumes on a whole line.
    const QString expectedStart = tail.mid(tail.indexOf(QLatin1Char('\n')) + 1);
    EXPECT_TRUE(text.startsWith(expectedStart.left(200)));
    EXPECT_TRUE(text.startsWith(QStringLiteral("01.01.2024")));
    // The newline inside the message becomes a space, and the time is written day.month.year
    // hours:minutes:seconds.
    EXPECT_EQ(text, expectedStart + QStringLiteral("04.03.2025 05:06:07: EIBError: новая ошибка (335544665)\n"));
}

TEST(ErrorLogTest, ASmallLogIsKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ErrorLog.txt"));
    // Below the size limit entries are only appended, in call order, each ending with a newline;
    // the first call creates the file.
    appendErrorLog(path, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)), QStringLiteral("a"), 1);
    appendErrorLog(path, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 6)), QStringLiteral("b"), 2);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("02.01.2025 03:04:05: EIBError: a (1)\n02.01.2025 03:04:06: EIBError: b (2)\n"));
}

}  // namespace

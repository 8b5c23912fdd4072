// The server's own user for the workstations: made by parvenox-admin create-user on a server
// database (scripts/test starts a Firebird server and sets PARVENOX_FB_SERVER and
// PARVENOX_FB_PASSWORD), it reads and writes the program's tables and cannot change the structure.

#include "DatabaseUser.h"
#include "core/SchemaInstaller.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Statement.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Checks the two guards between a user name or password and the SQL text: only identifiers of the
// plain shape pass, and a string literal doubles each apostrophe and wraps the result in quotes,
// so it's becomes 'it''s'.
TEST(DatabaseUserNames, OnlyPlainIdentifiersAndQuotedLiteralsReachTheStatement)
{
    EXPECT_TRUE(admin::isPlainIdentifier(QStringLiteral("PARVENOX_WS")));
    EXPECT_TRUE(admin::isPlainIdentifier(QStringLiteral("ws2")));
    // Rejected in turn: an empty name, a leading digit, spaces and a semicolon, a hyphen, double
    // quotes, Cyrillic letters, and a 32-character name, so the accepted length ends below 32.
    for (const char* bad : {"", "2ws", "ws; drop table SP_USER", "ws-1", "\"WS\"", "пользователь",
                            "A234567890123456789012345678901X"}) {
        EXPECT_FALSE(admin::isPlainIdentifier(QString::fromUtf8(bad))) << bad;
    }
    EXPECT_EQ(admin::sqlStringLiteral(QStringLiteral("it's")), QStringLiteral("'it''s'"));
}

TEST(DatabaseUserOnServer, TheWorkstationUserWorksWithTheTablesButNotTheStructure)
{
    const QString server = qEnvironmentVariable("PARVENOX_FB_SERVER");
    if (server.isEmpty())
        GTEST_SKIP() << "no Firebird server configured (PARVENOX_FB_SERVER)";
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/parvenox-server-XXXXXX"));
    // Owner and others get read, write and execute on the folder and the file, so the server can
    // open the database through the server:path name even when it runs under another account than
    // the test.
    const QFileDevice::Permissions everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QFile::setPermissions(dir.path(), everyone);
    const QString file = dir.filePath(QStringLiteral("clinic.fdb"));
    core::createDatabaseFromSchema(file);
    QFile::setPermissions(file, everyone);
    const QString path = server + u':' + file;
    // Users belong to the server, not to one database: a name of this run only.
    const QString user = QStringLiteral("WS_") + QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper();
    const QString administratorPassword = qEnvironmentVariable("PARVENOX_FB_PASSWORD");

    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tool gets the administrator password from ISC_PASSWORD and the new user's password from
    // PARVENOX_USER_PASSWORD, not from its arguments; the apostrophe in ws'pass1 exercises the
    // literal quoting.
    environment.insert(QStringLiteral("ISC_PASSWORD"), administratorPassword);
    environment.insert(QStringLiteral("PARVENOX_USER_PASSWORD"), QStringLiteral("ws'pass1"));
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(PARVENOX_ADMIN_BIN), {QStringLiteral("create-user"), user, QStringLiteral("--database"), path});
    // The tool gets up to a minute; on a non-zero exit its standard error is printed with the
    // failure.
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    db::Database workstation;
    db::Database::Params params;
    params.path = path;
    params.user = user;
    params.password = QStringLiteral("ws'pass1");
    workstation.connect(params);
    // The new user may insert and count rows; the fresh schema database has no SP_USER rows, so
    // the count is exactly the one inserted row.
    db::Statement(workstation, QStringLiteral("insert into SP_USER (NAME, PASSW, FROLE, WREG) values ('vrach', 'p', 'v', '-')")).execute();
    EXPECT_EQ(db::Statement(workstation, QStringLiteral("select count(*) from SP_USER")).scalar().toInt(), 1);
    // A DDL statement must fail with DbError, because the user has no right to change the
    // structure.
    EXPECT_THROW(db::Statement(workstation, QStringLiteral("create table INTRUDER (ID integer)")).execute(), db::DbError);
    workstation.transaction().commit();
    workstation.disconnect();

    // The user is dropped through an administrator connection because users belong to the server
    // and would otherwise outlast the temporary database.
    db::Database administrator;
    db::Database::Params adminParams;
    adminParams.path = path;
    adminParams.password = administratorPassword;
    administrator.connect(adminParams);
    db::Statement(administrator, QStringLiteral("drop user ") + user).execute();
    administrator.transaction().commit();
}

}  // namespace

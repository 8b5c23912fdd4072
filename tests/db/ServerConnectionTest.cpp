// Runs against a Firebird server (scripts/test starts one and sets PARVENOX_FB_SERVER and
// PARVENOX_FB_PASSWORD): a path with a server part goes through it, and a connection the server
// drops reports itself as lost.

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Statement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ServerConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server = qEnvironmentVariable("PARVENOX_FB_SERVER");
        if (m_server.isEmpty())
            GTEST_SKIP() << "no Firebird server configured (PARVENOX_FB_SERVER)";
        // The server runs as its own user: it needs a folder it may write to.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
        m_params.path = m_server + u':' + m_dir.filePath(QStringLiteral("server.fdb"));
        m_params.password = qEnvironmentVariable("PARVENOX_FB_PASSWORD");
        db::Database::create(m_params);
    }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/parvenox-server-XXXXXX")};
    QString m_server;
    db::Database::Params m_params;
};

TEST_F(ServerConnectionTest, AServerPathConnectsThroughTheServerAndALostLinkIsReportedSo)
{
    db::Database database;
    database.connect(m_params);
    const QVariant protocol = db::Statement(database, QStringLiteral(
        "select MON$REMOTE_PROTOCOL from MON$ATTACHMENTS where MON$ATTACHMENT_ID = CURRENT_CONNECTION")).scalar();
    EXPECT_FALSE(protocol.toString().trimmed().isEmpty()) << "the connection did not go through the server";
    const qint64 id = db::Statement(database, QStringLiteral("select CURRENT_CONNECTION from RDB$DATABASE")).scalar().toLongLong();

    // The administrator's second connection ends the first one, as a server restart would.
    db::Database admin;
    admin.connect(m_params);
    db::Statement(admin, QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID")).bind(QStringLiteral("ID"), id).execute();
    admin.transaction().commit();

    try {
        db::Statement(database, QStringLiteral("select 1 from RDB$DATABASE")).scalar();
        FAIL() << "a dropped connection must not answer";
    } catch (const db::DbError& error) {
        EXPECT_TRUE(error.isConnectionLost()) << error.code() << " " << error.message().toStdString();
    }
}

TEST_F(ServerConnectionTest, AWrongPasswordIsRefusedByTheServer)
{
    db::Database database;
    m_params.password = QStringLiteral("wrong-password");
    EXPECT_THROW(database.connect(m_params), db::DbError);
    EXPECT_FALSE(database.isConnected());
}

}  // namespace

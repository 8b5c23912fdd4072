/*
 * Makes a temporary folder and creates and seeds the database through the admin program, timing
 * both runs. It then widens permissions so the server's own user can reach the folder and write
 * the file. keepOpenBetweenDays stores the password and sets a one-hour linger. The destructor
 * sets the linger back to zero only when a password was stored.
 */
#include "ServerDatabase.h"

#include "ChildProgram.h"

#include "db/Database.h"
#include "db/Statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace simulate {

namespace {

// Every read, write and execute bit for owner, group and others, so the server's user can enter
// the folder and write in it.
constexpr QFileDevice::Permissions kEveryone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
    | QFileDevice::WriteOther | QFileDevice::ExeOther;

}  // namespace

ServerDatabase::ServerDatabase(QString server, QString adminExe, bool keep)
    : m_server(std::move(server)), m_adminExe(std::move(adminExe)), m_folder(QDir::tempPath() + QStringLiteral("/parvenox-sim-XXXXXX"))
{
    if (!m_folder.isValid())
        throw std::runtime_error("no temporary folder for the server's database");
    // With keep set, the folder and database outlive this object for inspection.
    m_folder.setAutoRemove(!keep);
    m_folderPath = m_folder.path();
    QFile::setPermissions(m_folderPath, kEveryone);
    m_file = QDir(m_folderPath).filePath(QStringLiteral("year.fdb"));
}

void ServerDatabase::create(int scale, const QString& serviceUrl)
{
    // createMs is the sum of both child runs' elapsed times, creation plus seeding.
    m_createMs = ChildProgram::run(m_adminExe, {QStringLiteral("create-database"), m_file}).elapsedMs;
    m_createMs += ChildProgram::run(m_adminExe, {QStringLiteral("seed-demo"), m_file, QStringLiteral("--scale"),
                                                 QString::number(scale), QStringLiteral("--service-url"), serviceUrl})
                      .elapsedMs;
    // The embedded engine made the file for this user; the server's user must write it too.
    QFile::setPermissions(m_file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
}

ServerDatabase::~ServerDatabase()
{
    // No linger was ever set, so there is nothing to undo and no password to connect with.
    if (m_password.isEmpty())
        return;
    // A destructor must not throw, so any failure to reach the server is swallowed.
    try {
        setLinger(0);
    } catch (const std::exception&) {
        // The server is gone: nothing holds the file open.
    }
}

void ServerDatabase::keepOpenBetweenDays(const QString& password)
{
    m_password = password;
    setLinger(3600);
}

void ServerDatabase::setLinger(int seconds) const
{
    db::Database database;
    db::Database::Params params;
    params.path = connectionPath();
    params.password = m_password;
    database.connect(params);
    // A statement of the database's definition, with no place for a parameter.
    db::Statement(database, QStringLiteral("alter database set linger to %1").arg(seconds)).execute();
    // Commits the connection's transaction so the altered setting is kept before disconnecting.
    database.transaction().commit();
    database.disconnect();
}

qint64 ServerDatabase::fileBytes() const
{
    return QFileInfo(m_file).size();
}

}  // namespace simulate

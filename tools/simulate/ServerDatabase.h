#pragma once

#include <QString>
#include <QTemporaryDir>

namespace simulate {

// The simulated institution's database on the Firebird server. The server runs as its own user
// and opens files on this machine, so the database lives in a folder everyone may write
// (/tmp/parvenox-sim-XXXXXX); the folder goes away with this object unless it is kept.
//
// It is created and seeded with parvenox-admin through the embedded engine on the plain path,
// and only then opened through the server: seeding the same volume over the server's network
// protocol took about six times as long (scale 10: 3 s against 17 s).
class ServerDatabase {
public:
    ServerDatabase(QString server, QString adminExe, bool keep);
    // Lets the server close the database, so a removed file's space is given back at once.
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    // create-database, then seed-demo --scale with the Department's service address.
    void create(int scale, const QString& serviceUrl);
    // An institution's database stays open on the server all day, so workstations attach to an
    // open database. Between the simulated days nobody is attached, and the server would close
    // it: the first attachments of the next day then wait for one another about a second on the
    // server. Lingering keeps it open as it would be.
    void keepOpenBetweenDays(const QString& password);

    // The path the workstations open: "server:/tmp/parvenox-sim-XXXXXX/year.fdb".
    QString connectionPath() const { return m_server + u':' + m_file; }
    const QString& file() const { return m_file; }
    const QString& folder() const { return m_folderPath; }
    qint64 fileBytes() const;
    qint64 createMs() const { return m_createMs; }

private:
    void setLinger(int seconds) const;

    QString m_server;
    QString m_password;  // set while the database lingers
    QString m_adminExe;
    QTemporaryDir m_folder;
    QString m_folderPath;
    QString m_file;
    qint64 m_createMs = 0;
};

}  // namespace simulate

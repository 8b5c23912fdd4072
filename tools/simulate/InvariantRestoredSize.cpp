/*
 * Backs up the live database with gbak, restores the backup into a new file beside it, and
 * compares the two file sizes against kBound. localFileOf and serverPrefixOf split a "host:path"
 * database path, so the restore can be aimed at the same server and the sizes read from the local
 * file. runGbak runs the backup and then the restore, and throws on any failure, so check compares
 * sizes only after both steps succeed.
 */
#include "InvariantRestoredSize.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include <stdexcept>

namespace simulate {
namespace {

// "localhost:/folder/year.fdb" -> "/folder/year.fdb"; a plain path stays as it is.
QString localFileOf(const QString& databasePath)
{
    // colon > 1 leaves a one-letter drive such as "C:/db.fdb" as a plain path. For
    // "localhost:/folder/year.fdb" the colon is at 9 and the rest starts with '/'.
    const qsizetype colon = databasePath.indexOf(u':');
    if (colon > 1 && databasePath.mid(colon + 1).startsWith(u'/'))
        return databasePath.mid(colon + 1);
    return databasePath;
}

QString serverPrefixOf(const QString& databasePath)
{
    const QString file = localFileOf(databasePath);
    // The prefix is "localhost:" in that example, and empty for a plain path because the file is
    // the whole path.
    return databasePath.left(databasePath.size() - file.size());
}

}  // namespace

InvariantRestoredSize::InvariantRestoredSize(OracleSettings settings) : m_settings(std::move(settings)) {}

void InvariantRestoredSize::runGbak(const QStringList& arguments, const QString& passwordFile)
{
    // With no user in the settings, gbak runs as SYSDBA.
    QStringList all{QStringLiteral("-user"), m_settings.user.isEmpty() ? QStringLiteral("SYSDBA") : m_settings.user};
    if (!passwordFile.isEmpty())
        all << QStringLiteral("-fetch_password") << passwordFile;
    all += arguments;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("gbak"), all);
    // gbak has 30 seconds to start and an hour to finish; missing either limit throws.
    if (!process.waitForStarted(30000) || !process.waitForFinished(3600000))
        throw std::runtime_error("gbak did not finish");
    // A crash or a nonzero exit throws, carrying gbak's merged output.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(("gbak " + arguments.join(u' ') + " failed: " + QString::fromLocal8Bit(process.readAll()))
                                     .toStdString());
}

QList<Violation> InvariantRestoredSize::check(const QString& workFolder, qint64& liveBytes, qint64& restoredBytes)
{
    const QString liveFile = localFileOf(m_settings.databasePath);
    // The restored file goes beside the live one: the server must be able to write there.
    const QString restoredFile = QFileInfo(liveFile).absolutePath() + QStringLiteral("/restored-") + QFileInfo(liveFile).fileName();
    const QString backupFile = QDir(workFolder).filePath(QStringLiteral("year-end.fbk"));
    // Files left by an earlier run are removed before gbak creates new ones.
    QFile::remove(backupFile);
    QFile::remove(restoredFile);

    QTemporaryFile password(QDir(workFolder).filePath(QStringLiteral("gbak-XXXXXX")));  // made 0600
    QString passwordFile;
    // Without a password, gbak gets no -fetch_password argument.
    if (!m_settings.password.isEmpty()) {
        if (!password.open())
            throw std::runtime_error("cannot write the password file for gbak");
        password.write(m_settings.password.toUtf8());
        password.flush();
        passwordFile = password.fileName();
    }
    const QString prefix = serverPrefixOf(m_settings.databasePath);
    runGbak({QStringLiteral("-b"), m_settings.databasePath, backupFile}, passwordFile);
    // The restore target carries the server prefix so the server itself writes the file.
    runGbak({QStringLiteral("-c"), backupFile, prefix + restoredFile}, passwordFile);

    liveBytes = QFileInfo(liveFile).size();
    restoredBytes = QFileInfo(restoredFile).size();
    // The work folder is writable by all (the server writes there), so the server's own file
    // goes as well.
    QFile::remove(backupFile);
    QFile::remove(restoredFile);
    // For example, 300 MB live against 100 MB restored fails, since 300 is more than 2 × 100, and
    // reports 3.00. An empty or missing restored file always fails.
    if (restoredBytes > 0 && double(liveBytes) <= kBound * double(restoredBytes))
        return {};
    return {Violation{8,
                      QStringLiteral("the database file is %1 bytes, %2 times its restored copy of %3 bytes (bound %4)")
                          .arg(liveBytes)
                          .arg(restoredBytes > 0 ? double(liveBytes) / double(restoredBytes) : 0.0, 0, 'f', 2)
                          .arg(restoredBytes)
                          .arg(kBound),
                      {}}};
}

}  // namespace simulate

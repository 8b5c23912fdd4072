// parvenox-cli import and export as an administrator's script runs them: a settings file, a
// user, the password in the environment, on a copy of the demo database.

#include "ImportTestSupport.h"

#include "core/IniFile.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test runs the command-line tool as a child process against a fresh demo database. The test
// process touches the database only briefly, through value, between runs of the tool.
class CliFilesTest : public ::testing::Test {
protected:
    CliFilesTest()
    {
        m_settingsFile = m_dir.filePath(QStringLiteral("Parvenox.ini"));
        // The settings file points the tool at this test's database, and every run of cli passes
        // it with --ini.
        core::writeIniValue(m_settingsFile, QStringLiteral("DataBasePath"), m_db.path());
        // Committing before disconnecting writes whatever the fixture's connection holds to the
        // file before a child process opens it.
        m_db.database().transaction().commit();
        // The embedded engine lets one process at a time use the file.
        m_db.database().disconnect();
    }

    // Holds what a run leaves behind: exitCode is -1 when the process did not end normally, and
    // errors is its standard error, where the tool prints its report lines.
    struct Run {
        int exitCode = -1;
        QString errors;
    };

    Run cli(const QString& user, const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PARVENOX_PASSWORD"), user);  // the demo users' passwords are their names
        // Removing this variable from the inherited environment keeps the runs independent of the
        // shell the tests start from.
        environment.remove(QStringLiteral("PARVENOX_INI"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(PARVENOX_CLI_EXE),
                      QStringList{QStringLiteral("--ini"), m_settingsFile, QStringLiteral("--user"), user} + arguments);
        // A load or an export of the demo data is given up to two minutes.
        process.waitForFinished(120000);
        // A crash reads as -1, so it can never pass for success (0) or for the expected refusal
        // (1).
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Opens a connection of its own for a single query and closes it again, so the file is never
    // held open while the tool runs.
    QVariant value(const QString& sql)
    {
        db::Database database;
        database.connect(m_db.database().params());
        QVariant result;
        {
            // The statement is destroyed in its own scope, before the connection it uses is
            // closed.
            db::Statement statement(database, sql);
            result = statement.scalar();
        }
        database.disconnect();
        return result;
    }

    // Every call rewrites the same S_TYPE.DBF in the test folder, because a load takes its target
    // table from the file's name.
    QString typesFile(const QVector<QStringList>& records)
    {
        const QString file = m_dir.filePath(QStringLiteral("S_TYPE.DBF"));
        importtest::writeDbf(file, {{"TYPEID", files::DbfFieldType::Character, 10}, {"NAME", files::DbfFieldType::Character, 30}},
                             records);
        return file;
    }

    testsupport::TestDatabase m_db{testsupport::TestDatabase::Kind::Demo};
    QTemporaryDir m_dir;
    QString m_settingsFile;
};

TEST_F(CliFilesTest, ImportLoadsTheFilesByKeyAndLogsTheLoad)
{
    const Run run = cli(QStringLiteral("admin"),
                        {QStringLiteral("import"), typesFile({{"CLI1", QStringLiteral("Первый")}, {"CLI2", QStringLiteral("Второй")}})});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The counts of the load come on standard error, so the report is read from Run::errors.
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Добавлено записей: 2"))) << run.errors.toStdString();
    EXPECT_EQ(value(QStringLiteral("select NAME from S_TYPE where TYPEID='CLI2'")).toString(), QStringLiteral("Второй"));
    // The load writes exactly one journal row, for object IMPORT and user admin, describing the
    // load of table S_TYPE.
    EXPECT_EQ(value(QStringLiteral("select count(*) from JOURNAL where OBJ='IMPORT' and USERID='admin' "
                                   "and DESCR='Загрузка таблицы S_TYPE'")).toInt(), 1);
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(QStringLiteral("Import_log.txt"))));
}

TEST_F(CliFilesTest, AFailedRecordKeepsNothingAndFails)
{
    const QString requests = m_dir.filePath(QStringLiteral("SP_REQ.DBF"));
    // The value 'abc' cannot go into SP_REQ's numeric key, so this record fails. The whole run
    // must then drop even the good record from the S_TYPE file that came first.
    importtest::writeDbf(requests, {{"ID", files::DbfFieldType::Character, 10}}, {{"abc"}});
    const Run run = cli(QStringLiteral("admin"),
                        {QStringLiteral("import"), typesFile({{"CLI1", QStringLiteral("Первый")}}), requests});
    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Ошибочных записей: 1")));
    // The report says what the load kept: nothing.
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Добавлено записей: 0"))) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains(QStringLiteral("Добавлено записей: 1")));
    // The S_TYPE row from the first file is gone, which shows that the failure of the second file
    // undid it.
    EXPECT_EQ(value(QStringLiteral("select count(*) from S_TYPE where TYPEID='CLI1'")).toInt(), 0);
}

TEST_F(CliFilesTest, OnlyTheAdministratorImports)
{
    // The refusal must come before any file is read, so the S_TYPE count stays 0.
    const Run run = cli(QStringLiteral("zavotd"), {QStringLiteral("import"), typesFile({{"CLI1", "x"}})});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Загрузку данных может делать только администратор!"))) << run.errors.toStdString();
    EXPECT_EQ(value(QStringLiteral("select count(*) from S_TYPE where TYPEID='CLI1'")).toInt(), 0);
}

TEST_F(CliFilesTest, ExportWritesOneFilePerTableIntoTheFolder)
{
    // The expected total is read from the database before the export, so the check follows
    // whatever the demo data holds. rdb$database is the engine's one-row system table.
    const int rows = value(QStringLiteral("select (select count(*) from S_TYPE) + (select count(*) from SP_REQGROUP) "
                                          "from rdb$database")).toInt();
    const QString folder = m_dir.filePath(QStringLiteral("refs"));
    // The table name is given in lower case here and must still produce an upper-case file name;
    // the --to folder does not exist yet.
    const Run run = cli(QStringLiteral("admin"),
                        {QStringLiteral("export"), QStringLiteral("S_TYPE"), QStringLiteral("sp_reqgroup"), QStringLiteral("--to"), folder});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Выгружено записей: %1").arg(rows))) << run.errors.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("S_TYPE.DBF"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("SP_REQGROUP.DBF"))));

    // An unknown name ends the run with code 1 and the message naming it.
    const Run unknown = cli(QStringLiteral("admin"), {QStringLiteral("export"), QStringLiteral("NO_TABLE"), QStringLiteral("--to"), folder});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.errors.contains(QStringLiteral("Таблицы \"NO_TABLE\" не существует в базе данных!")));
}

// The users' table goes out without its passwords unless the administrator asks for them; a
// file that holds them is readable by its owner only.
TEST_F(CliFilesTest, ExportOfUsersWritesPasswordsOnlyWhenAskedAndForTheOwnerOnly)
{
    // Opens an exported DBF and lists its field names; fields are numbered from 1.
    const auto fields = [](const QString& file) {
        files::DbfTable dbf;
        dbf.setTableName(file);
        dbf.open();
        QStringList names;
        for (int n = 1; n <= dbf.fieldCount(); ++n)
            names << dbf.fieldName(n);
        return names;
    };
    const QString plain = QDir(m_dir.filePath(QStringLiteral("plain"))).filePath(QStringLiteral("SP_USER.DBF"));
    const Run run = cli(QStringLiteral("admin"),
                        {QStringLiteral("export"), QStringLiteral("SP_USER"), QStringLiteral("--to"), m_dir.filePath(QStringLiteral("plain"))});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // Without --with-passwords the PASSW column is left out entirely, not just emptied.
    EXPECT_EQ(fields(plain), (QStringList{"NAME", "PODRID", "FROLE", "WREG"}));

    const QString secret = QDir(m_dir.filePath(QStringLiteral("secret"))).filePath(QStringLiteral("SP_USER.DBF"));
    const Run asked = cli(QStringLiteral("admin"), {QStringLiteral("export"), QStringLiteral("SP_USER"), QStringLiteral("--to"),
                                                   m_dir.filePath(QStringLiteral("secret")), QStringLiteral("--with-passwords")});
    EXPECT_EQ(asked.exitCode, 0) << asked.errors.toStdString();
    EXPECT_EQ(fields(secret), (QStringList{"NAME", "PASSW", "PODRID", "FROLE", "WREG"}));
    // The User flags describe what the account running the test may do, so they are masked off.
    // What remains must be owner read and write only, with no bits at all for group or others.
    EXPECT_EQ(QFileInfo(secret).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace

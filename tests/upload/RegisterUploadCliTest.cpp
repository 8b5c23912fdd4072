/*
 * Runs the upload-register command as its own process against the demo database and checks its
 * exit code, its messages and which inserted persons end up with status 2. The constructor points
 * the settings file at the test database and the service address at the local service. It gives
 * every demo register row status 2 and adds three persons with keys 900001 to 900003, so those
 * three are all a run can send. It then commits and disconnects so the child process can open the
 * file. run() starts the command and keeps its error output in m_errors; acceptedPersons() counts
 * the inserted persons with status 2 on a fresh connection.
 */
#include "core/IniFile.h"
#include "db/Statement.h"
#include "support/CliRun.h"
#include "support/DepartmentService.h"
#include "support/TestDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// parvenox-cli upload-register as a scheduler runs it, on the demo database whose register the
// Department already holds but for three new persons.
class RegisterUploadCliTest : public ::testing::Test {
protected:
    RegisterUploadCliTest()
    {
        // The child process finds the database only through this ini file, so it must be written
        // before any run().
        core::writeIniValue(settingsFile(), QStringLiteral("DataBasePath"), m_db.path());
        // Upload requests from the command go to the local service, whose answers the tests
        // control.
        exec(QStringLiteral("update SPARAMS set FVALUE=:URL where FIDENT='Stavrel-ServiceAdress'"),
             {{QStringLiteral("URL"), m_service.url()}});
        // Giving every demo row status 2 keeps the demo rows out of the upload, so a run sends
        // only rows these tests add.
        for (const char* table : {"WREG_PEOPLE", "WREG_PEOPLECATL", "WREG_PEOPLEREG"})
            exec(QStringLiteral("update %1 set STATUS=2").arg(QLatin1String(table)), {});
        // Schemes keep one status for their data and another for their files, so both are set.
        exec(QStringLiteral("update WREG_LS set STATUS=2, STATUS_TEXT=2"), {});
        // Keys above 900000 keep these persons apart from the demo rows, which is what
        // acceptedPersons() filters on.
        for (int idp = 900001; idp <= 900003; ++idp)
            exec(QStringLiteral("insert into WREG_PEOPLE (IDP, FAM, LPU_ID, LTYPE, USERID) "
                                "values (:IDP, 'НОВИКОВ', '0101001', 1, 'admin')"),
                 {{QStringLiteral("IDP"), idp}});
        // Committing before the disconnect is what lets the child process see the three persons.
        m_db.database().transaction().commit();
        m_db.database().disconnect();  // the embedded engine lets one process at a time use the file
    }

    QString settingsFile() const { return m_dir.filePath(QStringLiteral("Parvenox.ini")); }

    void exec(const QString& sql, db::Statement::Bindings bindings)
    {
        db::Statement statement(m_db.database(), sql);
        statement.bind(bindings);
        statement.execute();
    }

    // The command line is "upload-register" followed by extra, e.g. {"--batch", "2", "--persons"};
    // the login is admin/admin.
    int run(const QStringList& extra)
    {
        const testsupport::CliRun run = testsupport::runCli(settingsFile(), QStringLiteral("admin"), QStringLiteral("admin"),
                                                            QStringList{QStringLiteral("upload-register")} + extra);
        m_errors = run.errors;
        return run.exitCode;
    }

    int acceptedPersons()
    {
        // The fixture's own connection was closed in the constructor, so each count opens and
        // closes its own connection.
        db::Database database;
        database.connect(m_db.database().params());
        int count = 0;
        {
            db::Statement statement(database, QStringLiteral("select count(*) from WREG_PEOPLE where STATUS=2 and IDP>900000"));
            count = statement.scalar().toInt();
        }
        database.disconnect();
        return count;
    }

    // Started before the database is opened, so that it does not inherit the engine's lock.
    testsupport::DepartmentService m_service;
    testsupport::TestDatabase m_db{testsupport::TestDatabase::Kind::Demo};
    QTemporaryDir m_dir;
    QString m_errors;
};

TEST_F(RegisterUploadCliTest, UploadsInBatchesAndSaysWhenAPartIsRefused)
{
    m_service.operate({QStringLiteral("switch"), QStringLiteral("--refuse-part"), QStringLiteral("2=Повторите позже")});

    // Three persons in parts of 2 make two parts. The service refuses part 2 with the given text,
    // so the command exits with 1.
    EXPECT_EQ(run({QStringLiteral("--batch"), QStringLiteral("2"), QStringLiteral("--persons")}), 1);

    EXPECT_TRUE(m_errors.contains(QStringLiteral("Часть 1: Записи выгружены в Департамент"))) << m_errors.toStdString();
    EXPECT_TRUE(m_errors.contains(QStringLiteral("Повторите позже")));
    EXPECT_EQ(acceptedPersons(), 2);
    const QString received = m_service.operate({QStringLiteral("batches")});
    // The service's batch listing has one line per received part, so two newlines mean two parts
    // arrived.
    EXPECT_EQ(received.count(u'\n'), 2);

    // The refused person waits for a change: nothing new is sent, and the run says so.
    EXPECT_EQ(run({}), 0);
    EXPECT_TRUE(m_errors.contains(QStringLiteral("Нет новых данных для отправки."))) << m_errors.toStdString();
}

TEST_F(RegisterUploadCliTest, RecordFlagAloneSendsItsDataWhileSchemeFilesWait)
{
    {
        // A separate connection is needed because the fixture's connection was closed in the
        // constructor.
        db::Database database;
        database.connect(m_db.database().params());
        for (const char* sql :
             {"insert into WREG_PEOPLEREG (IDPREG, IDP, IDREG, LTYPE, DATE_B, USERID) values (900001, 900001, 7, 1, "
              "'2019-01-01', 'admin')",
              "insert into WREG_LS (IDL, IDP, IDLS, IDREG, IDPREG, LTYPE, TOPICAL, TEXT, USERID) values (900001, 900001, 4, "
              "7, 900001, 1, '+', 'PK files', 'admin')"})
            db::Statement(database, QString::fromLatin1(sql)).execute();
        database.transaction().commit();
        database.disconnect();
    }

    // With --persons alone, the one part holds the three persons, and the presence and scheme
    // inserted above are not sent.
    EXPECT_EQ(run({QStringLiteral("--persons")}), 0) << m_errors.toStdString();

    EXPECT_EQ(acceptedPersons(), 3);
    EXPECT_EQ(m_service.operate({QStringLiteral("batches")}).count(u'\n'), 1);
}

TEST_F(RegisterUploadCliTest, RefusesABatchSizeOutOfRange)
{
    // 10001 is refused with exit code 2 before anything is sent. A batch of 10000 is run in the
    // other upload tests.
    EXPECT_EQ(run({QStringLiteral("--batch"), QStringLiteral("10001")}), 2);
    EXPECT_EQ(acceptedPersons(), 0);
}

}  // namespace

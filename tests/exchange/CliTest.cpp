#include "core/IniFile.h"
#include "db/Statement.h"
#include "support/DepartmentService.h"
#include "support/TestDatabase.h"

#include <QProcess>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// parvenox-cli run as administrators and schedulers run it: a settings file, a user, the
// password in the environment, on the demo database while the Department's stand-in answers.
class CliTest : public ::testing::Test {
protected:
    CliTest()
    {
        // The settings file points the program at the test database.
        m_settingsFile = m_dir.filePath(QStringLiteral("Parvenox.ini"));
        core::writeIniValue(m_settingsFile, QStringLiteral("DataBasePath"), m_db.path());
        {
            db::Statement address(m_db.database(), QStringLiteral("update SPARAMS set FVALUE=:URL where FIDENT='Stavrel-ServiceAdress'"));
            address.setText(QStringLiteral("URL"), m_service.url()).execute();
            // REQLIST starts empty, so a positive count afterwards proves that a run filled it.
            db::Statement(m_db.database(), QStringLiteral("delete from REQLIST")).execute();
        }
        // Commits before disconnecting so that the spawned program sees the address and the empty
        // list.
        m_db.database().transaction().commit();
        // The embedded engine lets one process at a time use the file.
        m_db.database().disconnect();
    }

    struct Run {
        int exitCode = -1;
        QString errors;
    };

    // Runs one command with the password in the environment and returns its exit code and standard
    // error. A run that crashes or times out reports -1.
    Run cli(const QStringList& arguments, const QString& password, bool iniFromEnvironment = false)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PARVENOX_PASSWORD"), password);
        // PARVENOX_INI is either set or removed, so a value inherited from the shell never chooses
        // the settings file.
        if (iniFromEnvironment)
            environment.insert(QStringLiteral("PARVENOX_INI"), m_settingsFile);
        else
            environment.remove(QStringLiteral("PARVENOX_INI"));
        process.setProcessEnvironment(environment);
        QStringList all = arguments;
        if (!iniFromEnvironment)
            all = QStringList{QStringLiteral("--ini"), m_settingsFile} + all;
        process.start(QStringLiteral(PARVENOX_CLI_EXE), all);
        // Waits up to two minutes for the run to finish.
        process.waitForFinished(120000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Opens its own connection and closes it after committing, so the file is free again for the
    // next run.
    void execute(const QString& sql)
    {
        db::Database database;
        database.connect(m_db.database().params());
        db::Statement(database, sql).execute();
        database.transaction().commit();
        database.disconnect();
    }

    int count(const QString& sql)
    {
        db::Database database;
        database.connect(m_db.database().params());
        int value = 0;
        {
            // The statement is scoped so that it is destroyed before the connection closes.
            db::Statement statement(database, sql);
            value = statement.scalar().toInt();
        }
        database.disconnect();
        return value;
    }

    // The stand-in starts before the database is opened: a process started while the file is
    // open would inherit its lock and keep it.
    testsupport::DepartmentService m_service;
    testsupport::TestDatabase m_db{testsupport::TestDatabase::Kind::Demo};
    QTemporaryDir m_dir;
    QString m_settingsFile;
};

TEST_F(CliTest, UpdateReferencesBringsTheListsAndSaysSo)
{
    const Run run = cli({QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("update-references")}, QStringLiteral("admin"));
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Шаг: Обновляем REQLIST(ИФ 7)"))) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Обновление справочников программы через интранет закончено.")));
    EXPECT_GT(count(QStringLiteral("select count(*) from REQLIST")), 0);
    // A successful update records a non-empty LastLoad value.
    EXPECT_EQ(count(QStringLiteral("select count(*) from SPARAMS where FIDENT='LastLoad' and FVALUE<>''")), 1);
}

TEST_F(CliTest, TheSettingsFileMayComeFromTheEnvironment)
{
    // The doctor account can update references too, with the settings file taken from PARVENOX_INI
    // and no --ini option.
    const Run run = cli({QStringLiteral("--user"), QStringLiteral("vrach"), QStringLiteral("update-references")}, QStringLiteral("vrach"), true);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_GT(count(QStringLiteral("select count(*) from REQLIST")), 0);
}

TEST_F(CliTest, AWrongPasswordFailsWithTheLoginMessageAndNeverEchoesThePassword)
{
    const Run run = cli({QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("update-references")}, QStringLiteral("Zx81-bad"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Неправильный пароль для этого пользователя!"))) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains(QStringLiteral("Zx81-bad")));
    // REQLIST stays empty because the failed login stops the command before any update.
    EXPECT_EQ(count(QStringLiteral("select count(*) from REQLIST")), 0);
}

// The password field holds eight characters: a longer password is refused, never compared on
// its first eight.
TEST_F(CliTest, APasswordLongerThanTheFieldIsRefusedNotCut)
{
    // Gives admin a password that fills the field exactly, so the eight-character prefix of the
    // longer one would match if it were cut.
    execute(QStringLiteral("update SP_USER set PASSW='12345678' where NAME='admin'"));
    const Run longer = cli({QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("update-references")},
                           QStringLiteral("12345678-anything"));
    EXPECT_EQ(longer.exitCode, 1);
    // The run is refused with its own message, and the part after the eighth character is never
    // printed.
    EXPECT_TRUE(longer.errors.contains(QStringLiteral("Пароль в переменной окружения PARVENOX_PASSWORD длиннее 8 символов")))
        << longer.errors.toStdString();
    EXPECT_FALSE(longer.errors.contains(QStringLiteral("anything")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from REQLIST")), 0);

    const Run exact = cli({QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("update-references")},
                          QStringLiteral("12345678"));
    // The same password at exactly eight characters logs in.
    EXPECT_EQ(exact.exitCode, 0) << exact.errors.toStdString();
}

TEST_F(CliTest, AFailedUpdateEndsWithAFailureCode)
{
    m_service.operate({QStringLiteral("switch"), QStringLiteral("--fault"), QStringLiteral("GetSP_ReqReason")});
    const Run run = cli({QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("update-references")}, QStringLiteral("admin"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Ошибка при обращении к веб-сервису:Обновляем SP_ReqReason\nСервис вернул ошибку!")))
        << run.errors.toStdString();
}

TEST_F(CliTest, LoadReqLoadsThePeriodForTheAdministratorOnly)
{
    const QStringList arguments{QStringLiteral("load-req"), QStringLiteral("--period"), QStringLiteral("2026-01-01"),
                                QStringLiteral("--version"), QStringLiteral("2025-12-01")};
    const Run doctor = cli(QStringList{QStringLiteral("--user"), QStringLiteral("vrach")} + arguments, QStringLiteral("vrach"));
    // The doctor is refused with exit code 1 and loads nothing; the administrator then loads the
    // period.
    EXPECT_EQ(doctor.exitCode, 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from REQ")), 0);

    const Run admin = cli(QStringList{QStringLiteral("--user"), QStringLiteral("admin")} + arguments, QStringLiteral("admin"));
    EXPECT_EQ(admin.exitCode, 0) << admin.errors.toStdString();
    EXPECT_TRUE(admin.errors.contains(QStringLiteral("Загрузка успешно выполнена!")));
    EXPECT_GT(count(QStringLiteral("select count(*) from REQ where DATE_REQ='2026-01-01'")), 0);
}

// Each case must end with exit code 2 and the usage text: a missing --version, a period not in ISO
// form, an unknown command, and a --password option, since the password comes only from the
// environment.
TEST_F(CliTest, AWrongCommandLineIsAUsageError)
{
    const QStringList cases[] = {
        {QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("load-req"), QStringLiteral("--period"), QStringLiteral("2026-01-01")},
        {QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("load-req"), QStringLiteral("--period"), QStringLiteral("01.01.2026"),
         QStringLiteral("--version"), QStringLiteral("2025-12-01")},
        {QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("no-such-command")},
        {QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("update-references"), QStringLiteral("--password"), QStringLiteral("x")},
    };
    for (const QStringList& arguments : cases) {
        const Run run = cli(arguments, QStringLiteral("admin"));
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.errors.contains(QStringLiteral("Использование: parvenox-cli"))) << run.errors.toStdString();
    }
}

// Several workstations that start at the same moment against one Firebird server (scripts/test
// starts one and sets PARVENOX_FB_SERVER and PARVENOX_FB_PASSWORD): every reference update ends
// well, one after the other, and nobody sees the server's raw conflict text.
TEST_F(CliTest, WorkstationsStartingTogetherOnAServerAllUpdateTheReferences)
{
    // The test runs only when a server is configured, and is skipped otherwise.
    const QString server = qEnvironmentVariable("PARVENOX_FB_SERVER");
    if (server.isEmpty())
        GTEST_SKIP() << "no Firebird server configured (PARVENOX_FB_SERVER)";
    // The server runs as its own user: the database goes where it may read and write.
    QTemporaryDir shared(QDir::tempPath() + QStringLiteral("/parvenox-server-XXXXXX"));
    // Read, write and execute for owner and others, so the server's own user can open the
    // directory and file.
    const QFileDevice::Permissions everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QFile::setPermissions(shared.path(), everyone);
    const QString file = shared.filePath(QStringLiteral("clinic.fdb"));
    ASSERT_TRUE(QFile::copy(m_db.path(), file));
    QFile::setPermissions(file, everyone);
    // A server:path database path sends every workstation through the server instead of the file
    // engine.
    core::writeIniValue(m_settingsFile, QStringLiteral("DataBasePath"), server + u':' + file);
    core::writeIniValue(m_settingsFile, QStringLiteral("Password"), qEnvironmentVariable("PARVENOX_FB_PASSWORD"));

    std::vector<std::unique_ptr<QProcess>> workstations;
    // All three start before any is awaited, so their updates overlap. Each user's password is its
    // name.
    for (const char* user : {"admin", "zavotd", "vrach"}) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PARVENOX_PASSWORD"), QString::fromLatin1(user));
        environment.remove(QStringLiteral("PARVENOX_INI"));
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(PARVENOX_CLI_EXE), {QStringLiteral("--ini"), m_settingsFile, QStringLiteral("--user"),
                                                          QString::fromLatin1(user), QStringLiteral("update-references")});
        workstations.push_back(std::move(process));
    }
    for (const auto& process : workstations) {
        // Each workstation gets up to three minutes and must end with code 0 and the completion
        // message.
        ASSERT_TRUE(process->waitForFinished(180000));
        const QString errors = QString::fromUtf8(process->readAllStandardError());
        EXPECT_EQ(process->exitCode(), 0) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("Обновление справочников программы через интранет закончено.")))
            << errors.toStdString();
        // No raw conflict text from the server may reach a workstation's output.
        EXPECT_FALSE(errors.contains(QStringLiteral("concurrent"))) << errors.toStdString();
    }
}

}  // namespace

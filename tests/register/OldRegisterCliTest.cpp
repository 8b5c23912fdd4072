// parvenox-cli import-old-register as a scheduler runs it, on the demo database and an older
// register made by parvenox-admin's code; and the start-up errors every command may meet.

#include "OldRegisterMaker.h"
#include "core/IniFile.h"
#include "core/OldRegisterSettings.h"
#include "db/Statement.h"
#include "support/CaseName.h"
#include "support/CliRun.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the parvenox-cli import-old-register command in its own process against a copy of the demo
// database and an older register file built for the demo admin's institution. It then checks the
// exit code, the Russian text on the error stream and the institution's patient count. The fixture
// writes both database paths into one settings file in a temporary folder. Every connection the
// test opens is closed again before the command runs, since the embedded engine lets only one
// process use a file. The start-up cases reuse the same fixture but break the settings or hold the
// database first; kPersons is the number of persons the register maker is asked for.
constexpr int kPersons = 30;

// Prepares sql on database, binds the named values and returns the single value the statement
// yields; used for one-value lookups.
QVariant scalar(db::Database& database, const QString& sql, db::Statement::Bindings bindings = {})
{
    db::Statement statement(database, sql);
    statement.bind(bindings);
    return statement.scalar();
}

// Each test gets its own demo copy, temporary folder and freshly made older register; the
// constructor leaves the demo database committed and disconnected.
class OldRegisterCliTest : public ::testing::Test {
protected:
    OldRegisterCliTest()
    {
        // Points the command at this test's demo copy; the same settings file later also gets the
        // older register's connection through OldRegisterSettings::write.
        core::writeIniValue(settingsFile(), QStringLiteral("DataBasePath"), m_db.path());
        db::Database& demo = m_db.database();
        // The institution is the LPU of the department of the user named admin, the same user
        // run() logs in as, so the command imports into this institution.
        m_institution = scalar(demo, QStringLiteral("select p.LPU from SP_USER u join SP_PODR p on p.ID=u.PODRID "
                                                    "where u.NAME='admin'")).toString();
        admin::OldRegisterOptions options;
        // The made register's rows carry this registration number, trimmed, so the import finds
        // them as the institution's patients; nulling it on the source leaves nothing to import.
        options.institutionOgrn = scalar(demo, QStringLiteral("select C_OGRN from SP_REQLPU where ID=:ID"),
                                         {{QStringLiteral("ID"), m_institution}}).toString().trimmed();
        options.persons = kPersons;
        // The first five medicine keys of the demo, in key order, are handed to the maker so its
        // schemes refer to medicines the demo database has.
        db::Statement medicines(demo, QStringLiteral("select first 5 ID from SP_REQ order by ID"));
        medicines.openCursor();
        while (medicines.next())
            options.medicineIds.append(medicines.value(0).toInt());
        medicines.closeCursor();
        m_sourcePath = m_dir.filePath(QStringLiteral("old.fdb"));
        admin::makeOldRegister(m_sourcePath, options);
        db::Database::Params source;
        source.path = m_sourcePath;
        core::OldRegisterSettings::write(settingsFile(), source);
        // Commits before disconnecting so nothing this process started stays open when the command
        // opens the same file.
        demo.transaction().commit();
        demo.disconnect();  // the embedded engine lets one process at a time use the file
    }

    // The settings file lives in the per-test temporary folder, so each test's command reads only
    // its own paths.
    QString settingsFile() const { return m_dir.filePath(QStringLiteral("Parvenox.ini")); }

    // Runs the command with the settings file and the admin user's name and password; the result
    // carries the exit code and the error-stream text the tests search.
    testsupport::CliRun run(const QStringList& arguments)
    {
        return testsupport::runCli(settingsFile(), QStringLiteral("admin"), QStringLiteral("admin"), arguments);
    }

    // Opens a short-lived connection with the demo's params, counts the institution's WREG_PEOPLE
    // rows and closes it again, so the command never finds the file held by this process.
    qint64 persons()
    {
        db::Database database;
        database.connect(m_db.database().params());
        const qint64 count = scalar(database, QStringLiteral("select count(*) from WREG_PEOPLE where LPU_ID=:LPU"),
                                    {{QStringLiteral("LPU"), m_institution}}).toLongLong();
        database.disconnect();
        return count;
    }

    // Changes the older register directly and commits and disconnects at once, so the change is
    // visible and the file free before the command starts.
    void onSource(const QString& sql, db::Statement::Bindings bindings = {})
    {
        db::Database source;
        db::Database::Params params;
        params.path = m_sourcePath;
        source.connect(params);
        db::Statement statement(source, sql);
        statement.bind(bindings);
        statement.execute();
        source.transaction().commit();
        source.disconnect();
    }

    testsupport::TestDatabase m_db{testsupport::TestDatabase::Kind::Demo};
    QTemporaryDir m_dir;
    QString m_institution;
    QString m_sourcePath;
};

// Without --yes the command exits 0 after naming how many patients the import would replace, and
// that count stays the same.
TEST_F(OldRegisterCliTest, WithoutYesOnlyTellsWhatWouldBeReplaced)
{
    const qint64 before = persons();
    const testsupport::CliRun preview = run({QStringLiteral("import-old-register")});

    EXPECT_EQ(preview.exitCode, 0) << preview.errors.toStdString();
    EXPECT_TRUE(preview.errors.contains(QStringLiteral("Загрузка заменит регистр учреждения: пациентов %1,").arg(before)))
        << preview.errors.toStdString();
    EXPECT_TRUE(preview.errors.contains(QStringLiteral("Регистр не изменён. Чтобы загрузить, повторите команду с --yes.")));
    EXPECT_EQ(persons(), before);
}

// Nulling the registration number in both source tables leaves no row of the institution; the
// preview must exit 1 as the import would, without the replacement summary.
TEST_F(OldRegisterCliTest, WithoutYesASourceWithNobodyOfTheInstitutionIsRefusedAsTheImportWould)
{
    onSource(QStringLiteral("update TBLREGNARKOTPEOPLE set OGRNLPU=null"));
    onSource(QStringLiteral("update REGISTERSUBJECT set OGRN_LPU=null"));
    const qint64 before = persons();
    const testsupport::CliRun preview = run({QStringLiteral("import-old-register")});

    EXPECT_EQ(preview.exitCode, 1) << preview.errors.toStdString();
    EXPECT_TRUE(preview.errors.contains(QStringLiteral("загружать нечего."))) << preview.errors.toStdString();
    EXPECT_FALSE(preview.errors.contains(QStringLiteral("Загрузка заменит регистр учреждения")));
    EXPECT_EQ(persons(), before);
}

// With --yes the register is replaced: with kPersons at 30 the test expects 30 + 30 / 5 = 36
// patients, in the summary and in the database.
TEST_F(OldRegisterCliTest, WithYesReplacesTheRegisterAndPrintsTheCounts)
{
    const testsupport::CliRun done = run({QStringLiteral("import-old-register"), QStringLiteral("--yes")});

    EXPECT_EQ(done.exitCode, 0) << done.errors.toStdString();
    EXPECT_TRUE(done.errors.contains(QStringLiteral("Идёт заполнение списка льготников и данных регистров: запись 1 из")))
        << done.errors.toStdString();
    EXPECT_TRUE(done.errors.contains(QStringLiteral("Загрузка окончена.")));
    EXPECT_TRUE(done.errors.contains(QStringLiteral("Добавлено пациентов: %1,").arg(kPersons + kPersons / 5)))
        << done.errors.toStdString();
    EXPECT_EQ(persons(), kPersons + kPersons / 5);
}

// Two birth dates a year ahead make the import refuse; both rows are listed by key and column, the
// exit code is 1 and the count is unchanged.
TEST_F(OldRegisterCliTest, ARefusalListsEveryRowAndEndsWithOne)
{
    onSource(QStringLiteral("update TBLREGNARKOTPEOPLE set DR=:DR where ID in (3, 4)"),
             {{QStringLiteral("DR"), QDate::currentDate().addYears(1)}});
    const qint64 before = persons();

    const testsupport::CliRun refused = run({QStringLiteral("import-old-register"), QStringLiteral("--yes")});

    EXPECT_EQ(refused.exitCode, 1) << refused.errors.toStdString();
    EXPECT_TRUE(refused.errors.contains(QStringLiteral("Регистр остался без изменений.")));
    EXPECT_TRUE(refused.errors.contains(QStringLiteral("Таблица TBLREGNARKOTPEOPLE, запись ID=3, столбец DR: дата рождения")))
        << refused.errors.toStdString();
    EXPECT_TRUE(refused.errors.contains(QStringLiteral("Таблица TBLREGNARKOTPEOPLE, запись ID=4, столбец DR: дата рождения")));
    EXPECT_EQ(persons(), before);
}

// A second connection keeps the older register open through the whole run, so the command cannot
// open it under the embedded engine.
TEST_F(OldRegisterCliTest, ASourceAnotherProcessHoldsIsARussianSentence)
{
    db::Database holder;
    db::Database::Params params;
    params.path = m_sourcePath;
    holder.connect(params);

    const testsupport::CliRun refused = run({QStringLiteral("import-old-register"), QStringLiteral("--yes")});

    EXPECT_EQ(refused.exitCode, 1);
    const qsizetype at = refused.errors.indexOf(QStringLiteral("Файл базы данных уже открыт другой программой без сервера."));
    ASSERT_GE(at, 0) << refused.errors.toStdString();
    // Searching from the sentence's position with a leading newline checks that the I/O error
    // comes after the sentence on a line of its own.
    EXPECT_GT(refused.errors.indexOf(QStringLiteral("\nI/O error"), at), at) << refused.errors.toStdString();
    holder.disconnect();
}

// The start-up of any command: the sentence, then the server's text on a line of its own.
struct StartupCase {
    // Selects which way the test breaks the start-up.
    const char* name;
    // Text expected after the common prefix "Не удалось начать работу с базой данных: ".
    const char* sentence;
    // Start of the server's text, expected at the beginning of a later line than the sentence.
    const char* technical;
};

// Inherits the whole fixture, so each case still builds the demo copy and the older register
// before breaking the start-up.
class OldRegisterCliStartupTest : public OldRegisterCliTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(OldRegisterCliStartupTest, ShowsARussianSentence)
{
    const QString name = QString::fromLatin1(GetParam().name);
    db::Database holder;
    // Points the settings at a file that does not exist in the temporary folder.
    if (name == QLatin1String("MissingDatabase")) {
        core::writeIniValue(settingsFile(), QStringLiteral("DataBasePath"), m_dir.filePath(QStringLiteral("absent.fdb")));
    } else if (name == QLatin1String("DatabaseInUse")) {
        // Holds the demo database in this process so the command finds it in use.
        holder.connect(m_db.database().params());
    } else {
        // The wrong-password case needs a server reached as server:path; without
        // PARVENOX_FB_SERVER it is skipped.
        const QString server = qEnvironmentVariable("PARVENOX_FB_SERVER");
        if (server.isEmpty())
            GTEST_SKIP() << "no Firebird server configured (PARVENOX_FB_SERVER)";
        core::writeIniValue(settingsFile(), QStringLiteral("DataBasePath"), server + u':' + m_db.path());
        core::writeIniValue(settingsFile(), QStringLiteral("Password"), QStringLiteral("not-the-password"));
    }

    // Plain import-old-register is enough: the start-up failure comes before any import work.
    const testsupport::CliRun failed = run({QStringLiteral("import-old-register")});

    EXPECT_EQ(failed.exitCode, 1);
    const QString sentence = QStringLiteral("Не удалось начать работу с базой данных: ") + QString::fromUtf8(GetParam().sentence);
    const qsizetype at = failed.errors.indexOf(sentence);
    ASSERT_GE(at, 0) << failed.errors.toStdString();
    EXPECT_GT(failed.errors.indexOf(u'\n' + QString::fromUtf8(GetParam().technical), at), at) << failed.errors.toStdString();
    // Only the DatabaseInUse branch connects the holder.
    if (holder.isConnected())
        holder.disconnect();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OldRegisterCliStartupTest,
    ::testing::Values(
        StartupCase{"MissingDatabase", "Не удалось открыть файл базы данных: файла нет по указанному пути", "I/O error"},
        StartupCase{"DatabaseInUse", "Файл базы данных уже открыт другой программой без сервера.", "I/O error"},
        StartupCase{"WrongPassword", "Неверное имя пользователя или пароль для подключения к базе данных.", "Your user name"}),
    testsupport::CaseName{});

}  // namespace

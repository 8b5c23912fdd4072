/*
 * Tests what the admin tool's create-database and seed-demo commands build: users of every role in
 * departments of the institution, reference lists that agree with the actual periods, and a
 * register that keeps its own rules. On its first SetUp the SeedDemoTest fixture copies or builds
 * one demo file in a static temporary folder. Every test of the suite then connects to that same
 * file, and TearDownTestSuite deletes the folder with it. A separate test checks that the shared
 * test-database helper hands each test its own demo copy.
 */
#include "db/Database.h"
#include "db/Statement.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using db::Statement;

namespace {

// Runs the admin tool with stdout and stderr merged, waits up to five minutes and returns its exit
// code; the merged text is stored only when an output pointer is given.
int runAdmin(const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(PARVENOX_ADMIN_BIN), arguments);
    process.waitForFinished(300000);
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitCode();
}

class SeedDemoTest : public ::testing::Test {
protected:
    // Deleting the QTemporaryDir removes the folder together with the demo file; resetting the
    // pointer makes a later SetUp build a new one.
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // The demo database is made by the tool itself, as the README does: once per ctest run by
    // make_test_databases, else once per test program. Each program works on a copy of its own.
    void SetUp() override
    {
        // Only the first test of the program prepares the file; later tests reuse s_path, so all
        // tests of the suite work on one file.
        if (!s_dir) {
            s_dir = new QTemporaryDir;
            s_path = s_dir->filePath(QStringLiteral("demo.fdb"));
            // An empty path means no prepared copy exists, so the file is built here:
            // create-database first, then seed-demo on the file it made.
            const QString prepared = testsupport::preparedDatabase(QStringLiteral("admin-demo.fdb"));
            if (!prepared.isEmpty()) {
                ASSERT_TRUE(QFile::copy(prepared, s_path)) << prepared.toStdString();
            } else {
                QString output;
                ASSERT_EQ(runAdmin({QStringLiteral("create-database"), s_path}, &output), 0) << output.toStdString();
                ASSERT_EQ(runAdmin({QStringLiteral("seed-demo"), s_path}, &output), 0) << output.toStdString();
            }
        }
        db::Database::Params params;
        params.path = s_path;
        m_database.connect(params);
    }

    QVariant scalar(const QString& sql) { return Statement(m_database, sql).scalar(); }

    static QTemporaryDir* s_dir;
    static QString s_path;
    db::Database m_database;
};

QTemporaryDir* SeedDemoTest::s_dir = nullptr;
QString SeedDemoTest::s_path;

TEST_F(SeedDemoTest, CreateDatabaseRefusesAnExistingFile)
{
    // The test's connection is closed before the tool runs; the expected output text "уже
    // существует" is what tells this refusal apart from any other failure.
    m_database.disconnect();
    QString output;
    EXPECT_NE(runAdmin({QStringLiteral("create-database"), s_path}, &output), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("уже существует"))) << output.toStdString();
}

TEST_F(SeedDemoTest, HasAUserOfEveryRoleInADepartmentOfTheInstitution)
{
    // Each user is joined to its department and to that department's institution, so a user
    // missing either would drop out of the four rows; ordering by FROLE fixes the order of the
    // expected list.
    const db::Dataset users = Statement(m_database, QStringLiteral(
        "select U.FROLE, trim(U.WREG), P.LPU, L.NAME from SP_USER U join SP_PODR P on P.ID = U.PODRID "
        "join SP_REQLPU L on L.ID = P.LPU order by U.FROLE")).open();
    ASSERT_EQ(users.rowCount(), 4);
    QStringList roles;
    for (int row = 0; row < users.rowCount(); ++row)
        roles.append(users.value(row, 0).toString() + u'/' + users.value(row, 1).toString());
    // Each entry is FROLE, a slash, then the trimmed WREG; for example, the 'a' user's WREG trims
    // to +;+.
    EXPECT_EQ(roles, (QStringList{QStringLiteral("-/+"), QStringLiteral("a/+;+"), QStringLiteral("b/+"), QStringLiteral("v/-")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from SP_PODR")).toInt(), 2);
}

TEST_F(SeedDemoTest, ReferencesAndAllowedListsAgreeWithTheActualPeriods)
{
    EXPECT_EQ(scalar(QStringLiteral("select list(ID) from (select ID from SP_REQREASON where ID <= 3 order by ID)")).toString(),
              QStringLiteral("1,2,3"));
    for (const char* suffix : {"Fed", "Reg", "BSK"}) {
        // Each ActualDate parameter holds ';'-separated dates and the last one is taken, so
        // 2026-07-01;2027-01-01 gives 2027-01-01.
        const QString period = Statement(m_database, QStringLiteral("select FVALUE from SPARAMS where FIDENT = :K"))
                                   .bind(QStringLiteral("K"), QStringLiteral("ActualDate_Req_%1").arg(QLatin1String(suffix)))
                                   .scalar().toString().section(u';', -1);
        const QString version = Statement(m_database, QStringLiteral("select FVALUE from SPARAMS where FIDENT = :K"))
                                    .bind(QStringLiteral("K"), QStringLiteral("ActualDate_Ver_%1").arg(QLatin1String(suffix)))
                                    .scalar().toString().section(u';', -1);
        // For each of the three sources there must be at least one priced, undeleted request line
        // of a known medicine in that period and version.
        Statement lines(m_database, QStringLiteral(
            "select count(*) from REQLIST L join SP_REQ R on R.ID = L.REQID where L.DATE_REQ = :DR and L.DATE_VER = :DV "
            "and L.DEL <> '+' and L.CENA > 0"));
        EXPECT_GT(lines.bind({{QStringLiteral("DR"), period}, {QStringLiteral("DV"), version}}).scalar().toInt(), 0) << suffix;
    }
    // A medicine without an international name has none stored, so the name filter's
    // "<Без МНН>" finds it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from SP_REQ where C_MNN = ''")).toInt(), 0);
    // At least one medicine has a null name, so that filter has something to find.
    EXPECT_GT(scalar(QStringLiteral("select count(*) from SP_REQ where C_MNN is null")).toInt(), 0);
    const QString address = scalar(QStringLiteral("select FVALUE from SPARAMS where FIDENT = 'Stavrel-ServiceAdress'")).toString();
    // The service address setting must point at the local machine.
    EXPECT_TRUE(address.startsWith(QStringLiteral("http://127.0.0.1:")));
}

TEST_F(SeedDemoTest, RegisterFollowsItsOwnRules)
{
    // The seed makes exactly 1000 persons.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from WREG_PEOPLE")).toInt(), 1000);
    // Every person has a document; register 8 is always BSK; schemes hang on a presence of the same person.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from WREG_PEOPLE where SS is null and NPOL is null and SDOC is null")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from WREG_PEOPLEREG where IDREG = 8 and LTYPE <> 7")).toInt(), 0);
    // With the left join, a scheme whose IDPREG matches no presence gets a null P.IDP, which is
    // distinct from a set S.IDP, so this count catches orphaned schemes as well as schemes on
    // another person's presence.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from WREG_LS S left join WREG_PEOPLEREG P on P.IDPREG = S.IDPREG "
                                    "where P.IDP is distinct from S.IDP")).toInt(), 0);
    // At least one prescription must join to a person in PEOPLE.
    EXPECT_GT(scalar(QStringLiteral("select count(*) from RECEPT R join PEOPLE P on P.ID = R.PEOPLEID")).toInt(), 0);
}

}  // namespace

namespace {

// commitRetaining makes the deletion durable in the first copy while keeping its connection open;
// a second copy made afterwards still has all four users, so the copies share no file.
TEST(DemoFixture, GivesEveryTestItsOwnCopyOfTheDemoInstitution)
{
    testsupport::TestDatabase first(testsupport::TestDatabase::Kind::Demo);
    Statement(first.database(), QStringLiteral("delete from SP_USER where NAME = 'vrach'")).execute();
    first.database().transaction().commitRetaining();
    testsupport::TestDatabase second(testsupport::TestDatabase::Kind::Demo);
    EXPECT_EQ(Statement(second.database(), QStringLiteral("select count(*) from SP_USER")).scalar().toInt(), 4);
    EXPECT_EQ(Statement(first.database(), QStringLiteral("select count(*) from SP_USER")).scalar().toInt(), 3);
}

}  // namespace

// parvenox-cli load-monitoring as a scheduler runs it on the demo database, whose prescriptions
// name patients the register does not know yet: the first run adds and saves them with the
// window's lines, a second one has nothing to save, and wrong choices are usage errors naming
// their option.

#include "core/IniFile.h"
#include "db/Statement.h"
#include "support/CaseName.h"
#include "support/CliRun.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the command-line tool as a separate process against a copy of the demo database. The
// settings file lives in a temporary folder.
class MonitoringLoadCliTest : public ::testing::Test {
protected:
    MonitoringLoadCliTest()
    {
        // The tool reads the database path from this settings file, which is passed to it on each
        // run.
        core::writeIniValue(settingsFile(), QStringLiteral("DataBasePath"), m_db.path());
        // Commits before disconnecting. The other process then sees the demo data as committed,
        // and nothing is left pending when this process lets the file go.
        m_db.database().transaction().commit();
        m_db.database().disconnect();  // the embedded engine lets one process at a time use the file
    }

    QString settingsFile() const { return m_dir.filePath(QStringLiteral("Parvenox.ini")); }

    // Runs load-monitoring with the given options, logged in as admin. It keeps the run's error
    // output for the checks that follow. Per these tests the exit code is 0 when the tool saved, 1
    // when there was nothing to save, and 2 on a usage error.
    int run(const QStringList& arguments)
    {
        const testsupport::CliRun run = testsupport::runCli(settingsFile(), QStringLiteral("admin"), QStringLiteral("admin"),
                                                            QStringList{QStringLiteral("load-monitoring")} + arguments);
        m_errors = run.errors;
        return run.exitCode;
    }

    // Opens a connection of its own only to count persons, then closes it. The file is then free
    // again for the next run of the tool.
    int persons()
    {
        db::Database database;
        database.connect(m_db.database().params());
        int count = 0;
        {
            // The statement sits in its own block, so it is destroyed before the disconnect below.
            db::Statement statement(database, QStringLiteral("select count(*) from WREG_PEOPLE"));
            count = statement.scalar().toInt();
        }
        database.disconnect();
        return count;
    }

    // The period runs from 01.01.2019 to today, in the dd.MM.yyyy form the tool accepts. So all of
    // the demo data's prescriptions fall inside it.
    static QStringList period() { return {QStringLiteral("--from"), QStringLiteral("01.01.2019"), QStringLiteral("--to"), today()}; }
    static QString today() { return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")); }

    testsupport::TestDatabase m_db{testsupport::TestDatabase::Kind::Demo};
    QTemporaryDir m_dir;
    QString m_errors;
};

TEST_F(MonitoringLoadCliTest, SavesWhatTheLoadAddsAndSaysWhenThereIsNothing)
{
    const int before = persons();
    ASSERT_EQ(run(period()), 0) << m_errors.toStdString();
    EXPECT_TRUE(m_errors.contains(QStringLiteral("Идёт поиск рецептов..."))) << m_errors.toStdString();
    EXPECT_TRUE(m_errors.contains(QStringLiteral("Добавлен пациент: ")));
    EXPECT_TRUE(m_errors.contains(QStringLiteral("Загрузка данных завершена. Добавлено записей: ")));
    const int after = persons();
    EXPECT_GT(after, before);

    // The same period a second time, now with source 2, finds only what the first run already
    // saved. Exit code 1 here means nothing to save, and the count of persons stays the same.
    EXPECT_EQ(run(period() + QStringList{QStringLiteral("--source"), QStringLiteral("2")}), 1) << m_errors.toStdString();
    EXPECT_TRUE(m_errors.contains(QStringLiteral("Загрузка данных завершена. Нет записей для сохранения.")))
        << m_errors.toStdString();
    EXPECT_EQ(persons(), after);
}

struct UsageCase {
    const char* name;
    QStringList arguments;
    const char* option;  // the option the message names
};

class MonitoringLoadCliUsageTest : public MonitoringLoadCliTest, public ::testing::WithParamInterface<UsageCase> {};

// Each wrong choice must end with exit code 2 and a message naming its option. The unchanged count
// of persons shows that nothing was loaded first.
TEST_P(MonitoringLoadCliUsageTest, WrongChoiceIsAUsageErrorNamingTheOption)
{
    const int before = persons();
    EXPECT_EQ(run(GetParam().arguments), 2) << m_errors.toStdString();
    EXPECT_TRUE(m_errors.contains(QString::fromLatin1(GetParam().option))) << m_errors.toStdString();
    EXPECT_EQ(persons(), before);
}

// Uses a fixed end date instead of today, so the usage cases do not depend on the clock.
QStringList withPeriod(const QStringList& extra)
{
    return QStringList{QStringLiteral("--from"), QStringLiteral("01.01.2019"), QStringLiteral("--to"), QStringLiteral("31.12.2025")}
           + extra;
}

// The cases cover these errors: an ISO date where dd.MM.yyyy is expected, a missing --to, and an
// end before the start. They also cover a source out of range and a group above 4294967295, the
// largest 32-bit unsigned value. The last two are a group and a doctor that the data does not
// have.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonitoringLoadCliUsageTest,
    ::testing::Values(
        UsageCase{"DateOfAnotherForm", {QStringLiteral("--from"), QStringLiteral("2019-01-01"), QStringLiteral("--to"), QStringLiteral("31.12.2025")}, "--from"},
        UsageCase{"MissingEnd", {QStringLiteral("--from"), QStringLiteral("01.01.2019")}, "--to"},
        UsageCase{"EndBeforeStart", {QStringLiteral("--from"), QStringLiteral("01.01.2025"), QStringLiteral("--to"), QStringLiteral("31.12.2024")}, "--to"},
        UsageCase{"SourceSeven", withPeriod({QStringLiteral("--source"), QStringLiteral("7")}), "--source"},
        UsageCase{"GroupBeyondThirtyTwoBits", withPeriod({QStringLiteral("--group"), QStringLiteral("4294967298")}), "--group"},
        UsageCase{"GroupNobodyHas", withPeriod({QStringLiteral("--group"), QStringLiteral("987654")}), "--group"},
        UsageCase{"DoctorNobodyKnows", withPeriod({QStringLiteral("--doctor"), QStringLiteral("НЕТ-ТАКОГО")}), "--doctor"}),
    testsupport::CaseName());

}  // namespace

/*
 * Checks the database path rules against a table of typed inputs, each paired with the path that
 * should be stored or with a refusal. It also checks that the path history keeps ten entries,
 * newest first, when it is reloaded from the same registry file.
 */
#include "core/DatabasePathRules.h"
#include "core/UserRegistry.h"
#include "support/CaseName.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace core;

namespace {

// CaseName turns each case's name into the label of its instantiated test.
struct PathCase {
    const char* name;
    const char* typed;
    const char* stored;  // nullptr: refused
};

class DatabasePathRuleTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(DatabasePathRuleTest, AcceptsWindowsAndLinuxForms)
{
    const DatabasePathCheck check = checkDatabasePath(QString::fromUtf8(GetParam().typed));
    if (GetParam().stored) {
        EXPECT_TRUE(check.ok) << GetParam().typed;
        EXPECT_EQ(check.path, QString::fromUtf8(GetParam().stored));
    } else {
        EXPECT_FALSE(check.ok) << GetParam().typed;
        // Every refused form gives the same message.
        EXPECT_EQ(check.message, QStringLiteral("Неправильный путь к базе данных!"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DatabasePathRuleTest, ::testing::Values(
    PathCase{"ServerAndWindowsPath", "MyServer:C:\\ServerParvenox\\QUENDAL.GDB", "MyServer:C:\\ServerParvenox\\QUENDAL.GDB"},
    PathCase{"WindowsPathGetsLocalhost", "  C:\\Q\\QUENDAL.GDB  ", "localhost:C:\\Q\\QUENDAL.GDB"},
    PathCase{"LinuxPath", "/srv/data/clinic.fdb", "/srv/data/clinic.fdb"},
    PathCase{"ServerAndLinuxPath", "dbhost:/srv/data/clinic.fdb", "dbhost:/srv/data/clinic.fdb"},
    PathCase{"ServerPortAndLinuxPath", "dbhost/3050:/srv/data/clinic.fdb", "dbhost/3050:/srv/data/clinic.fdb"},
    PathCase{"NoDriveLetter", "server:path\\QUENDAL.GDB", nullptr},
    PathCase{"ThreeColons", "a:b:C:\\x.gdb", nullptr},
    PathCase{"DigitForADrive", "srv:1:\\x.gdb", nullptr},
    PathCase{"DriveWithSlash", "C:/x.gdb", nullptr},
    PathCase{"RelativePath", "clinic.fdb", nullptr},
    PathCase{"NoServerName", ":/srv/clinic.fdb", nullptr}),
    testsupport::CaseName());

TEST(DatabasePathRuleTest2, EmptyFieldAsksForAFile)
{
    // A field of only spaces counts as empty and gets its own message rather than the path error.
    EXPECT_EQ(checkDatabasePath(QStringLiteral("   ")).message, QStringLiteral("Укажите файл базы данных !"));
}

TEST(DatabasePathHistoryTest, KeepsTenNewestFirstAcrossRuns)
{
    QTemporaryDir dir;
    UserRegistry registry(dir.filePath(QStringLiteral("registry.ini")));
    {
        DatabasePathHistory history(registry);
        for (int i = 1; i <= 10; ++i)
            history.remember(QStringLiteral("/db/%1.fdb").arg(i));
        // Remembering a path already in the list does not move it, so /db/10.fdb stays first.
        history.remember(QStringLiteral("/db/5.fdb"));  // known: stays where it is
        EXPECT_EQ(history.paths().first(), QStringLiteral("/db/10.fdb"));
        // The eleventh distinct path pushes out the oldest, /db/1.fdb, leaving /db/11.fdb down to
        // /db/2.fdb.
        history.remember(QStringLiteral("/db/11.fdb"));
    }
    // A new history on the same registry file reads back what the first one wrote.
    DatabasePathHistory again(registry);
    ASSERT_EQ(again.paths().size(), 10);
    EXPECT_EQ(again.paths().first(), QStringLiteral("/db/11.fdb"));
    EXPECT_EQ(again.paths().last(), QStringLiteral("/db/2.fdb"));
    EXPECT_FALSE(again.paths().contains(QStringLiteral("/db/1.fdb")));
}

}  // namespace

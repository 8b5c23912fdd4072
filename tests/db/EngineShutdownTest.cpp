// The embedded engine keeps threads of its own after the last connection is closed. A process
// that left them running while it destroyed its static objects at exit could die with SIGSEGV
// after all its work was done; ending the engine first ends them.

#include "db/EngineShutdown.h"
#include "support/TestDatabase.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

int threadCount()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Run in a process of its own: the shutdown is for the whole process. The client library keeps
// one thread for the process's lifetime (it waits for termination signals and runs no engine
// code); everything else the engine started must end.
void openCloseAndShutDown()
{
    const int before = threadCount();
    {
        testsupport::TestDatabase database(testsupport::TestDatabase::Kind::Empty);
        database.database().transaction().commit();
    }
    const int lingering = threadCount();
    db::shutdownEngine();
    db::shutdownEngine();  // a second call, as a guard in main after a test environment's, does nothing
    const int after = threadCount();
    std::fprintf(stderr, "threads: %d before the first connection, %d after the last one closed, %d after the shutdown\n",
                 before, lingering, after);
    std::exit(after < lingering && after <= before + 1 ? 0 : 1);
}

TEST(EngineShutdownDeathTest, EndsTheThreadsTheEngineKeepsAfterTheLastConnection)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(openCloseAndShutDown(), ::testing::ExitedWithCode(0), "threads: ");
}

}  // namespace

// The year-end check backs the database up and restores it with gbak; a freshly made database is
// about its restored size and passes.

#include "Oracle.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(OracleYearEndTest, RestoresTheDatabaseAndComparesSizes)
{
    testsupport::TestDatabase database(testsupport::TestDatabase::Kind::Demo);
    QTemporaryDir work;
    simulate::Oracle oracle({database.path(), QStringLiteral("SYSDBA"), QString(), QString(), QString()});
    database.database().disconnect();  // gbak's engine is another process

    qint64 live = 0;
    qint64 restored = 0;
    const QList<simulate::Violation> violations = oracle.checkYearEnd(work.path(), live, restored);

    for (const simulate::Violation& violation : violations)
        ADD_FAILURE() << violation.invariant << ": " << violation.text.toStdString();
    EXPECT_GT(live, 0);
    EXPECT_GT(restored, 0);
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty()) << "the backup and the password file stay behind";
}

}  // namespace

// parvenox-admin make-old-register: the database it writes is one the register's import takes
// whole into the demo institution, with the demo's medicines in the schemes.

#include "core/RunState.h"
#include "db/Statement.h"
#include "register/OldRegisterImport.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

QVariant scalar(db::Database& database, const QString& sql, db::Statement::Bindings bindings = {})
{
    db::Statement statement(database, sql);
    statement.bind(bindings);
    return statement.scalar();
}

TEST(OldRegisterToolTest, MakesADatabaseTheImportTakesWhole)
{
    testsupport::TestDatabase demo(testsupport::TestDatabase::Kind::Demo);
    const QString path = QDir(demo.folder()).filePath(QStringLiteral("old.fdb"));
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(PARVENOX_ADMIN_BIN),
               {QStringLiteral("make-old-register"), path, QStringLiteral("--persons"), QStringLiteral("40")});
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAll().toStdString();

    core::RunState admin;
    admin.userName = QStringLiteral("admin");
    admin.institutionId = scalar(demo.database(), QStringLiteral("select first 1 ID from SP_REQLPU order by ID")).toString();
    db::Database::Params source;
    source.path = path;
    const beneficiaries::OldRegisterCounts counts = beneficiaries::OldRegisterImport(demo.database(), admin).run(source);

    db::Database old;
    old.connect(source);
    // Every person of the reports is a person of their own; a fifth more are only in the
    // regional register. Nothing of the other institution in the file arrives.
    EXPECT_EQ(counts.persons, 40 + 40 / 5);
    EXPECT_EQ(counts.skipped, 0);
    EXPECT_EQ(counts.schemes, scalar(old, QStringLiteral("select count(*) from TBLREGNARKOTLS where OGRNLPU='1027700000017'")).toInt());
    EXPECT_EQ(scalar(demo.database(), QStringLiteral("select count(*) from WREG_PEOPLE where LPU_ID=:LPU"),
                     {{QStringLiteral("LPU"), admin.institutionId}})
                  .toInt(),
              counts.persons);
    EXPECT_EQ(scalar(demo.database(), QStringLiteral("select count(*) from WREG_LS l where USERID='admin' and IDPREG is null "
                                                     "and not exists (select 1 from SP_REQ r where r.ID=l.IDLS)"))
                  .toInt(),
              0);
}

}  // namespace

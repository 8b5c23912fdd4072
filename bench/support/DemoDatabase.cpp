/*
 * Reads the benchmark scale from the environment and finds or builds the benchmark's database
 * file. A fresh database is made from the schema, seeded with the demo institution, given the
 * optional extra writes, and only then moved to its final name.
 */
#include "support/DemoDatabase.h"

#include "DemoSeeder.h"
#include "PublishFile.h"
#include "core/SchemaInstaller.h"
#include "db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace bench {

int demoScale()
{
    const int value = qEnvironmentVariableIntValue("PARVENOX_BENCH_SCALE");
    // Unset, zero or negative values all give the default 100.
    return value > 0 ? value : 100;
}

QString demoDatabase(const QString& name, const std::function<void(db::Database&)>& extra)
{
    const QString given = qEnvironmentVariable("PARVENOX_BENCH_DB");
    if (!given.isEmpty())
        return given;
    // For example, name "parvenox-requests-bench" at scale 100 gives
    // parvenox-requests-bench-s100.fdb in the temporary folder.
    const QString path = QDir::temp().filePath(QStringLiteral("%1-s%2.fdb").arg(name).arg(demoScale()));
    // An existing file is reused as it is, whatever `extra` would now write.
    if (QFileInfo::exists(path))
        return path;
    std::fprintf(stderr, "making the demo database at scale %d in %s\n", demoScale(), qPrintable(path));
    // Made under another name and renamed when whole: an interrupted run leaves no half database.
    const QString building = path + QStringLiteral(".part");
    // Clears a leftover from an interrupted run before the schema is created under that name.
    QFile::remove(building);
    core::createDatabaseFromSchema(building);
    {
        db::Database database;
        db::Database::Params params;
        params.path = building;
        database.connect(params);
        admin::DemoSeeder::Options options;
        options.scale = demoScale();
        admin::DemoSeeder(database, admin::readPublishFile(QStringLiteral(PARVENOX_DEMO_PUBLISH_FILE)), options).run();
        if (extra)
            extra(database);
        database.disconnect();
    }
    QFile::rename(building, path);
    return path;
}

}  // namespace bench

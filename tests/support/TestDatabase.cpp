#include "support/TestDatabase.h"

#include "DemoSeeder.h"
#include "PublishFile.h"
#include "core/SchemaInstaller.h"
#include "db/EngineShutdown.h"
#include "db/Numeric.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace testsupport {
namespace {

using Kind = TestDatabase::Kind;

// A test program that opens databases ends the engine after its last test, before the statics
// go (see db::EngineShutdown). The widget tests' own mains do it when their application ends.
class EngineShutdownAfterTests : public ::testing::Environment {
public:
    void TearDown() override { db::shutdownEngine(); }
};
[[maybe_unused]] const ::testing::Environment* const kEngineShutdownAfterTests =
    ::testing::AddGlobalTestEnvironment(new EngineShutdownAfterTests);  // gtest owns it

QString templateName(Kind kind)
{
    switch (kind) {
    case Kind::Empty:
        return QStringLiteral("empty.fdb");
    case Kind::FromSchema:
        return QStringLiteral("schema.fdb");
    case Kind::Demo:
        return QStringLiteral("demo.fdb");
    }
    throw std::logic_error("unknown kind of test database");
}

void copyDatabase(const QString& from, const QString& to)
{
    if (!QFile::copy(from, to))
        throw std::runtime_error("cannot copy the database " + from.toStdString() + " to " + to.toStdString());
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

// Firebird waits for the disk at every commit unless the database's header says otherwise. A test
// database holds nothing worth keeping through a crash, and on a busy machine those waits took
// most of a test's time: the templates, and so their copies, leave the writing to the system.
void writeAsynchronously(const QString& file)
{
    QProcess gfix;
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"), file});
    if (!gfix.waitForFinished(60000) || gfix.exitStatus() != QProcess::NormalExit || gfix.exitCode() != 0)
        throw std::runtime_error("gfix -write async " + file.toStdString() + ": " + gfix.errorString().toStdString() + " "
                                 + gfix.readAllStandardError().toStdString());
}

// Makes the database of a kind at `file`. The demo one starts as a copy of `schemaFile` and is
// seeded as parvenox-admin seed-demo does.
void makeDatabase(Kind kind, const QString& file, const QString& schemaFile)
{
    db::Database::Params params;
    params.path = file;
    switch (kind) {
    case Kind::Empty:
        db::Database::create(params);
        writeAsynchronously(file);
        return;
    case Kind::FromSchema: {
        // core::createDatabaseFromSchema, with the writes made asynchronous before the schema.
        db::Database::create(params);
        writeAsynchronously(file);
        db::Database database;
        database.connect(params);
        core::installSchema(database);
        database.disconnect();
        return;
    }
    case Kind::Demo: {
        copyDatabase(schemaFile, file);
        db::Database database;
        database.connect(params);
        admin::DemoSeeder seeder(database, admin::readPublishFile(QStringLiteral(PARVENOX_DEMO_PUBLISH_FILE)), {});
        seeder.run();
        database.disconnect();
        return;
    }
    }
}

// Makes the template of a kind in `folder` under a name of this process, then renames it into
// place: the rename replaces an older template in one step, so a reader never meets half a file.
QString makeTemplate(Kind kind, const QString& folder, const QString& schemaFile)
{
    const QString file = QDir(folder).filePath(templateName(kind));
    const QString building = file + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    QFile::remove(building);
    try {
        makeDatabase(kind, building, schemaFile);
        std::filesystem::rename(building.toStdString(), file.toStdString());
    } catch (...) {
        QFile::remove(building);
        throw;
    }
    return file;
}

// The templates of a program started without a prepared folder, each made the first time a
// test asks for it.
QString ownTemplate(Kind kind)
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("no temporary folder for the template databases");
    const QString file = folder.filePath(templateName(kind));
    if (QFileInfo::exists(file))
        return file;
    return makeTemplate(kind, folder.path(), kind == Kind::Demo ? ownTemplate(Kind::FromSchema) : QString());
}

QString templateFile(Kind kind)
{
    const QString prepared = preparedDatabase(templateName(kind));
    return prepared.isEmpty() ? ownTemplate(kind) : prepared;
}

}  // namespace

TestDatabase::TestDatabase(Kind kind)
{
    db::registerNumericType();
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder for a test database");
    m_path = m_dir.filePath(QStringLiteral("test.fdb"));
    copyDatabase(templateFile(kind), m_path);
    db::Database::Params params;
    params.path = m_path;
    m_database = std::make_unique<db::Database>();
    m_database->connect(params);
    m_database->transaction().start();
}

TestDatabase::~TestDatabase()
{
    m_database.reset();
}

std::unique_ptr<db::Database> TestDatabase::openSecondConnection() const
{
    auto second = std::make_unique<db::Database>();
    second->connect(m_database->params());
    second->transaction().start();
    return second;
}

QString preparedDatabase(const QString& name)
{
    const QString folder = qEnvironmentVariable("PARVENOX_TEST_DATABASES");
    if (folder.isEmpty())
        return {};
    const QString file = QDir(folder).filePath(name);
    return QFileInfo::exists(file) ? file : QString();
}

void buildTemplateDatabases(const QString& folder)
{
    db::registerNumericType();
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot make the folder " + folder.toStdString());
    makeTemplate(Kind::Empty, folder, QString());
    const QString schema = makeTemplate(Kind::FromSchema, folder, QString());
    makeTemplate(Kind::Demo, folder, schema);
}

QByteArray readFixture(const QString& relativePath)
{
    QFile file(QStringLiteral(PARVENOX_FIXTURES_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + relativePath.toStdString());
    return file.readAll();
}

}  // namespace testsupport

#include "support/TestDatabase.h"

#include "DemoSeeder.h"
#include "PublishFile.h"
#include "core/SchemaInstaller.h"
#include "db/Numeric.h"

#include <QFile>

#include <stdexcept>

namespace testsupport {
namespace {

// The schema database made once per test program; later fixtures copy its file.
QString schemaTemplate()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("template.fdb"));
        core::createDatabaseFromSchema(file);
        return file;
    }();
    return path;
}

// The demo database made once per test program, seeded as parvenox-admin seed-demo does.
QString demoTemplate()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("demo.fdb"));
        QFile::copy(schemaTemplate(), file);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        db::Database database;
        db::Database::Params params;
        params.path = file;
        database.connect(params);
        admin::DemoSeeder seeder(database, admin::readPublishFile(QStringLiteral(PARVENOX_DEMO_PUBLISH_FILE)), {});
        seeder.run();
        database.disconnect();
        return file;
    }();
    return path;
}

}  // namespace

TestDatabase::TestDatabase(Kind kind)
{
    db::registerNumericType();
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder for a test database");
    m_path = m_dir.filePath(QStringLiteral("test.fdb"));
    db::Database::Params params;
    params.path = m_path;
    if (kind != Kind::Empty) {
        if (!QFile::copy(kind == Kind::Demo ? demoTemplate() : schemaTemplate(), m_path))
            throw std::runtime_error("cannot copy the schema database");
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    } else {
        db::Database::create(params);
    }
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

QByteArray readFixture(const QString& relativePath)
{
    QFile file(QStringLiteral(PARVENOX_FIXTURES_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + relativePath.toStdString());
    return file.readAll();
}

}  // namespace testsupport

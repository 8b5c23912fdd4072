// make_test_databases FOLDER PARVENOX-ADMIN: builds the databases that the tests of one ctest run
// start from, into FOLDER: the templates of support/TestDatabase.h, and "admin-demo.fdb", the
// demo database as the administrator's tool makes it, for the tool's own tests. ctest runs it
// before the first test that needs them.

#include "support/TestDatabase.h"
#include "db/EngineShutdown.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace {

void runTool(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForFinished(300000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        throw std::runtime_error((program + u' ' + arguments.join(u' ')).toStdString() + ": "
                                 + tool.errorString().toStdString() + "\n" + tool.readAll().toStdString());
}

// As the README does: create-database, then seed-demo; under another name first, then renamed.
void makeWithTheTool(const QString& admin, const QString& file)
{
    const QString building = file + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    QFile::remove(building);
    runTool(admin, {QStringLiteral("create-database"), building});
    runTool(admin, {QStringLiteral("seed-demo"), building});
    std::filesystem::rename(building.toStdString(), file.toStdString());
}

}  // namespace

int main(int argc, char** argv)
{
    const db::EngineShutdown engineShutdown;  // destroyed last: the engine ends before the statics
    if (argc != 3) {
        std::cerr << "usage: make_test_databases FOLDER PARVENOX-ADMIN\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    try {
        testsupport::buildTemplateDatabases(folder);
        makeWithTheTool(QString::fromLocal8Bit(argv[2]), QDir(folder).filePath(QStringLiteral("admin-demo.fdb")));
    } catch (const std::exception& error) {
        std::cerr << "make_test_databases: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

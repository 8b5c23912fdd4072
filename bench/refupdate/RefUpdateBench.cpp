// A full reference update against the Department's stand-in on loopback (20 000 medicines and
// three allowed lists of 3 000 rows, SOAP parsing included) versus the bare cost of inserting
// the same rows through the database layer; prints the update's time divided by the inserts'.

#include "DemoSeeder.h"
#include "HeadlessStartupDialogs.h"
#include "PublishFile.h"
#include "core/AppPaths.h"
#include "core/DataModule.h"
#include "files/import/SilentReferenceFilesLoad.h"
#include "core/IniFile.h"
#include "core/SchemaInstaller.h"
#include "support/ScriptedPrompts.h"
#include "core/UserRegistry.h"
#include "db/Database.h"
#include "db/Numeric.h"
#include "db/Statement.h"
#include "exchange/DepartmentExchange.h"
#include "support/RatioReporter.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kMedicines = 20000;
constexpr int kListRows = 3000;
const char* const kSources[] = {"1", "2", "7"};

// ---- the Department with the large publication ---------------------------------------------

QJsonObject largePublication()
{
    QFile demo(QStringLiteral(PARVENOX_DEMO_PUBLISH_FILE));
    if (!demo.open(QIODevice::ReadOnly))
        throw std::runtime_error("no demo publish file");
    QJsonObject publication = QJsonDocument::fromJson(demo.readAll()).object();
    publication.remove(QStringLiteral("approved"));
    QJsonArray medicines;
    for (int id = 1; id <= kMedicines; ++id) {
        medicines.append(QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), QStringLiteral("Препарат %1, таблетки покрытые оболочкой %2 мг №30").arg(id).arg(id % 40 * 5 + 5)},
            {QStringLiteral("c_mnn"), QString::number(1001 + id % 12)},
            {QStringLiteral("groupid"), 1 + id % 5},
            {QStringLiteral("use_fact"), id % 3 ? QStringLiteral("+") : QStringLiteral("-")},
            {QStringLiteral("tov"), QStringLiteral("Торговое %1").arg(id)},
            {QStringLiteral("expensive"), id % 17 ? QStringLiteral("-") : QStringLiteral("+")},
            {QStringLiteral("c_lf"), QStringLiteral("ТАБ")},
            {QStringLiteral("doz_ls"), QStringLiteral("%1 мг").arg(id % 40 * 5 + 5)},
            {QStringLiteral("name_l"), QStringLiteral("Praeparatum %1 tab.").arg(id)}});
    }
    publication.insert(QStringLiteral("medicines"), medicines);
    QJsonArray periods;
    QJsonArray lists;
    for (const char* source : kSources) {
        const int ltype = QString::fromLatin1(source).toInt();
        periods.append(QJsonObject{{QStringLiteral("ltype"), ltype}, {QStringLiteral("date_req"), QStringLiteral("2027-01-01")},
                                   {QStringLiteral("date_ver"), QStringLiteral("2026-12-01")}, {QStringLiteral("actual"), true}});
        QJsonArray items;
        for (int row = 0; row < kListRows; ++row)
            items.append(QJsonObject{{QStringLiteral("reqid"), 1 + (row * 7 + ltype) % kMedicines},
                                     {QStringLiteral("cena"), QStringLiteral("%1,%2").arg(50 + row % 900).arg(row % 100, 2, 10, QLatin1Char('0'))}});
        lists.append(QJsonObject{{QStringLiteral("ltype"), ltype}, {QStringLiteral("date_req"), QStringLiteral("2027-01-01")},
                                 {QStringLiteral("date_ver"), QStringLiteral("2026-12-01")}, {QStringLiteral("items"), items}});
    }
    publication.insert(QStringLiteral("periods"), periods);
    publication.insert(QStringLiteral("lists"), lists);
    return publication;
}

// The stand-in, started before any database file is opened: a process started later would
// inherit the embedded engine's lock on an open file.
class Department {
public:
    Department()
    {
        const QString file = m_dir.filePath(QStringLiteral("publish.json"));
        QFile publish(file);
        publish.open(QIODevice::WriteOnly);
        publish.write(QJsonDocument(largePublication()).toJson(QJsonDocument::Compact));
        publish.close();
        QProcess tool;
        tool.start(QStringLiteral(PARVENOX_DEPARTMENT_EXE), {QStringLiteral("publish"), QStringLiteral("--db"), state(), file});
        if (!tool.waitForFinished(300000) || tool.exitCode() != 0)
            throw std::runtime_error("publish failed: " + tool.readAllStandardError().toStdString());
        m_server.start(QStringLiteral(PARVENOX_DEPARTMENT_EXE),
                       {QStringLiteral("serve"), QStringLiteral("--db"), state(), QStringLiteral("--port"), QStringLiteral("0")});
        QByteArray line;
        while (!line.contains('\n') && m_server.waitForReadyRead(10000))
            line += m_server.readAllStandardOutput();
        m_port = line.mid(QByteArray("listening on ").size()).trimmed().toInt();
        if (m_port == 0)
            throw std::runtime_error("the stand-in did not start");
    }
    ~Department()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/webservices").arg(m_port); }

private:
    QString state() const { return m_dir.filePath(QStringLiteral("department.sqlite")); }

    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
};

// ---- the databases -------------------------------------------------------------------------

db::Database::Params params(const QString& path)
{
    db::Database::Params result;
    result.path = path;
    return result;
}

struct Fixture {
    Department department;
    QTemporaryDir dir;
    QString templatePath;

    Fixture()
    {
        templatePath = dir.filePath(QStringLiteral("template.fdb"));
        core::createDatabaseFromSchema(templatePath);
        db::Database database;
        database.connect(params(templatePath));
        admin::DemoSeeder::Options options;
        options.serviceUrl = department.url();
        admin::DemoSeeder(database, admin::readPublishFile(QStringLiteral(PARVENOX_DEMO_PUBLISH_FILE)), options).run();
        database.disconnect();
    }

    // A fresh copy of the demo database for one run.
    QString freshCopy(const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        QFile::copy(templatePath, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// The program started headless on a database file, as the administrator.
class Program {
public:
    explicit Program(const QString& databasePath)
    {
        m_paths.executableDir = m_dir.path();
        m_paths.settingsFile = m_dir.filePath(QStringLiteral("Parvenox.ini"));
        m_paths.siblingSettingsFile = m_dir.filePath(QStringLiteral("QUENDAL.INI"));
        core::writeIniValue(m_paths.settingsFile, core::DataModule::kDataBasePathKey, databasePath);
        m_registry = std::make_unique<core::UserRegistry>(m_dir.filePath(QStringLiteral("registry.ini")));
        m_module = std::make_unique<core::DataModule>(m_prompts, m_dialogs, m_paths, *m_registry, m_referenceFiles);
        m_module->open({QStringLiteral("parvenox")});
        m_exchange = std::make_unique<exchange::DepartmentExchange>(*m_module, m_prompts);
    }
    ~Program()
    {
        m_exchange.reset();
        m_module->setTerminating(true);
    }

    bool update() { return m_exchange->updateReferences(false) && m_exchange->lastFailure().isEmpty(); }
    QString failure() const { return m_exchange->lastFailure(); }

private:
    QTemporaryDir m_dir;
    core::AppPaths m_paths;
    std::unique_ptr<core::UserRegistry> m_registry;
    testsupport::ScriptedPrompts m_prompts;
    cli::HeadlessStartupDialogs m_dialogs{QStringLiteral("admin"), QStringLiteral("admin")};
    files::SilentReferenceFilesLoad m_referenceFiles;
    std::unique_ptr<core::DataModule> m_module;
    std::unique_ptr<exchange::DepartmentExchange> m_exchange;
};

// ---- the bare inserts of the same rows -----------------------------------------------------

void emptyReferences(db::Database& database)
{
    for (const char* table : {"REQLIST", "SP_REQ", "SP_MNN", "SP_REQGROUP", "SP_REQREASON", "SP_REQFILES"})
        db::Statement(database, QStringLiteral("delete from %1").arg(QLatin1String(table))).execute();
    database.transaction().commit();
}

void insertBare(db::Database& database, const QJsonObject& publication)
{
    database.transaction().start();
    db::Statement named(database);
    for (const auto& [section, table] : {std::pair{"reasons", "SP_REQREASON"}, std::pair{"file_kinds", "SP_REQFILES"},
                                         std::pair{"groups", "SP_REQGROUP"}}) {
        named.prepare(QStringLiteral("insert into %1(ID, NAME, DEL) values(:ID,:NAME,'-')").arg(QLatin1String(table)));
        for (const QJsonValue item : publication.value(QLatin1String(section)).toArray())
            named.bind({{QStringLiteral("ID"), item[QStringLiteral("id")].toInt()}, {QStringLiteral("NAME"), item[QStringLiteral("name")].toString()}})
                .execute();
    }
    db::Statement mnn(database, QStringLiteral("insert into SP_MNN(C_MNN, NAME_MNN, NAME_MNN_L, DEL) values(:C_MNN,:NAME,:NAME_L,'-')"));
    for (const QJsonValue item : publication.value(QStringLiteral("mnn")).toArray())
        mnn.bind({{QStringLiteral("C_MNN"), item[QStringLiteral("c_mnn")].toString()}, {QStringLiteral("NAME"), item[QStringLiteral("name_mnn")].toString()},
                  {QStringLiteral("NAME_L"), item[QStringLiteral("name_mnn_l")].toString()}})
            .execute();
    db::Statement medicine(database, QStringLiteral(
        "insert into SP_REQ(ID, NAME, DEL, C_MNN, GROUPID, USE_FACT,TOV,C_LF,DOZ_LS,NAME_L, EXPENSIVE) "
        "values(:ID,:NAME,'-',:C_MNN,:GROUPID,:USE_FACT,:TOV,:C_LF,:DOZ_LS,:NAME_L,:EXPENSIVE)"));
    for (const QJsonValue item : publication.value(QStringLiteral("medicines")).toArray()) {
        const QJsonObject m = item.toObject();
        medicine.bind({{QStringLiteral("ID"), m[QStringLiteral("id")].toInt()}, {QStringLiteral("NAME"), m[QStringLiteral("name")].toString()},
                       {QStringLiteral("C_MNN"), m[QStringLiteral("c_mnn")].toString()}, {QStringLiteral("GROUPID"), m[QStringLiteral("groupid")].toInt()},
                       {QStringLiteral("USE_FACT"), m[QStringLiteral("use_fact")].toString()}, {QStringLiteral("TOV"), m[QStringLiteral("tov")].toString()},
                       {QStringLiteral("C_LF"), m[QStringLiteral("c_lf")].toString()}, {QStringLiteral("DOZ_LS"), m[QStringLiteral("doz_ls")].toString()},
                       {QStringLiteral("NAME_L"), m[QStringLiteral("name_l")].toString()},
                       {QStringLiteral("EXPENSIVE"), m[QStringLiteral("expensive")].toString()}})
            .execute();
    }
    db::Statement list(database, QStringLiteral(
        "insert into REQLIST(DATE_REQ, REQID, LTYPE, DATE_VER, CENA) values(:DATE_REQ,:REQID,:LTYPE,:DATE_VER,:CENA)"));
    for (const QJsonValue value : publication.value(QStringLiteral("lists")).toArray()) {
        const QJsonObject object = value.toObject();
        for (const QJsonValue item : object.value(QStringLiteral("items")).toArray())
            list.bind({{QStringLiteral("DATE_REQ"), object[QStringLiteral("date_req")].toString()},
                       {QStringLiteral("DATE_VER"), object[QStringLiteral("date_ver")].toString()},
                       {QStringLiteral("LTYPE"), object[QStringLiteral("ltype")].toInt()},
                       {QStringLiteral("REQID"), item[QStringLiteral("reqid")].toInt()},
                       {QStringLiteral("CENA"), item[QStringLiteral("cena")].toString().replace(u',', u'.')}})
                .execute();
    }
    database.transaction().commit();
}

// ---- benchmarks ----------------------------------------------------------------------------

void Update_FullFromService(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>(fixture().freshCopy(QStringLiteral("ours.fdb")));
        state.ResumeTiming();
        if (!program->update())
            state.SkipWithError(program->failure().toStdString().c_str());
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}

void Update_RepeatFromService(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>(fixture().freshCopy(QStringLiteral("repeat.fdb")));
        program->update();
        state.ResumeTiming();
        if (!program->update())
            state.SkipWithError(program->failure().toStdString().c_str());
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}

void Insert_SameRowsBare(benchmark::State& state)
{
    const QJsonObject publication = largePublication();
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = fixture().freshCopy(QStringLiteral("bare.fdb"));
        db::Database database;
        database.connect(params(path));
        database.transaction().start();
        emptyReferences(database);
        state.ResumeTiming();
        insertBare(database, publication);
        state.PauseTiming();
        database.disconnect();
        state.ResumeTiming();
    }
}

// Interleaved so that a slow spell of the machine hits both sides.
BENCHMARK(Insert_SameRowsBare)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Update_FullFromService)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Update_RepeatFromService)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    db::registerNumericType();
    fixture();
    return bench::runWithRatios(argc, argv,
                                {{"Update_FullFromService", "Insert_SameRowsBare"}, {"Update_RepeatFromService", "Insert_SameRowsBare"}});
}

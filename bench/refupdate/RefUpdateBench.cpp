// A full reference update against the Department's stand-in on loopback (20 000 medicines and
// three allowed lists of 3 000 rows, SOAP parsing included) versus its floor: the same SOAP calls
// replayed on the transport and the same rows inserted into empty tables of a fresh database with
// prepared statements in one transaction. Two pairs: the first full load into a copy of the demo
// database, which holds only the demo's small references, and a repeated update that finds every
// row as the service sends it.

#include "DemoSeeder.h"
#include "PublishFile.h"
#include "core/SchemaInstaller.h"
#include "db/Database.h"
#include "db/EngineShutdown.h"
#include "db/Numeric.h"
#include "db/Statement.h"
#include "exchange/HttpTransport.h"
#include "exchange/SoapEnvelope.h"
#include "support/BenchDepartment.h"
#include "support/HeadlessProgram.h"
#include "support/RatioReporter.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

constexpr int kMedicines = 20000;
constexpr int kListRows = 3000;

db::Database::Params params(const QString& path)
{
    db::Database::Params result;
    result.path = path;
    return result;
}

struct RecordedCall {
    QString method;
    QString envelope;
};

// Members are built in the order declared. The publication must exist before the department that
// serves it, and dir before the templates placed in it.
struct Fixture {
    QJsonObject publication = bench::largePublication(kMedicines, kListRows);
    bench::BenchDepartment department{publication};
    QTemporaryDir dir;
    QString demoTemplate;
    QString emptyTemplate;
    std::vector<RecordedCall> calls;

    Fixture()
    {
        // The demo template is made and seeded once. Each run works on its own copy from
        // freshCopy.
        demoTemplate = dir.filePath(QStringLiteral("demo.fdb"));
        core::createDatabaseFromSchema(demoTemplate);
        {
            db::Database database;
            database.connect(params(demoTemplate));
            admin::DemoSeeder::Options options;
            options.serviceUrl = department.url();
            admin::DemoSeeder(database, admin::readPublishFile(QStringLiteral(PARVENOX_DEMO_PUBLISH_FILE)), options).run();
            // Disconnected before any copy is taken, so the file is copied with no connection
            // holding it open.
            database.disconnect();
        }
        // The floor's tables are empty from the start: no deleted versions for it to step over.
        emptyTemplate = dir.filePath(QStringLiteral("empty.fdb"));
        core::createDatabaseFromSchema(emptyTemplate);
        // Run last, once the demo template is complete, since the recording update works on a copy
        // of it.
        recordCallsOfOneUpdate();
    }

    // A fresh copy of a template for one run.
    QString freshCopy(const QString& from, const QString& name)
    {
        const QString path = dir.filePath(name);
        // QFile::copy does not overwrite an existing file, so the previous run's copy is removed
        // first.
        QFile::remove(path);
        QFile::copy(from, path);
        // The copy is made readable and writable by its owner, whatever the template's
        // permissions.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    // The calls a first full load makes, as the stand-in received them, for the floor to replay.
    void recordCallsOfOneUpdate()
    {
        {
            bench::HeadlessProgram program(freshCopy(demoTemplate, QStringLiteral("record.fdb")));
            if (!program.updateReferences())
                throw std::runtime_error("the recording update failed: " + program.failure().toStdString());
        }
        const QJsonArray logged =
            QJsonDocument::fromJson(department.operate({QStringLiteral("calls")})).object().value(QStringLiteral("calls")).toArray();
        for (const QJsonValue call : logged)
            calls.push_back({call[QStringLiteral("method")].toString(), call[QStringLiteral("envelope")].toString()});
        // An empty log would leave the floor timing no transport at all, so setup stops here
        // instead.
        if (calls.empty())
            throw std::runtime_error("the stand-in logged no call");
    }
};

Fixture& fixture()
{
    // Built on the first call. main calls it before any benchmark, so the demo seeding and the
    // recording stay out of the timings.
    static Fixture instance;
    return instance;
}

// ---- the floor ---------------------------------------------------------------------------

// The rows of one insert statement, ready to bind: nothing of the publication is read while timed.
struct InsertRows {
    // The statement text, the parameter names in binding order, and the rows: rows[k][i] is bound
    // to parameters[i], so every row holds one value per parameter.
    QString sql;
    QStringList parameters;
    std::vector<QVector<QVariant>> rows;
};

std::vector<InsertRows> rowsToInsert(const QJsonObject& publication)
{
    std::vector<InsertRows> inserts;
    // Reasons, file kinds and groups share one shape: ID and NAME from the item, with DEL always
    // '-'.
    for (const auto& [section, table] : {std::pair{"reasons", "SP_REQREASON"}, std::pair{"file_kinds", "SP_REQFILES"},
                                         std::pair{"groups", "SP_REQGROUP"}}) {
        InsertRows named{QStringLiteral("insert into %1(ID, NAME, DEL) values(:ID,:NAME,'-')").arg(QLatin1String(table)),
                         {QStringLiteral("ID"), QStringLiteral("NAME")}, {}};
        for (const QJsonValue item : publication.value(QLatin1String(section)).toArray())
            named.rows.push_back({item[QStringLiteral("id")].toInt(), item[QStringLiteral("name")].toString()});
        inserts.push_back(std::move(named));
    }
    InsertRows mnn{QStringLiteral("insert into SP_MNN(C_MNN, NAME_MNN, NAME_MNN_L, DEL) values(:C_MNN,:NAME,:NAME_L,'-')"),
                   {QStringLiteral("C_MNN"), QStringLiteral("NAME"), QStringLiteral("NAME_L")}, {}};
    for (const QJsonValue item : publication.value(QStringLiteral("mnn")).toArray())
        mnn.rows.push_back({item[QStringLiteral("c_mnn")].toString(), item[QStringLiteral("name_mnn")].toString(),
                            item[QStringLiteral("name_mnn_l")].toString()});
    inserts.push_back(std::move(mnn));
    InsertRows medicines{QStringLiteral("insert into SP_REQ(ID, NAME, DEL, C_MNN, GROUPID, USE_FACT,TOV,C_LF,DOZ_LS,NAME_L, EXPENSIVE) "
                                        "values(:ID,:NAME,'-',:C_MNN,:GROUPID,:USE_FACT,:TOV,:C_LF,:DOZ_LS,:NAME_L,:EXPENSIVE)"),
                         {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("C_MNN"), QStringLiteral("GROUPID"),
                          QStringLiteral("USE_FACT"), QStringLiteral("TOV"), QStringLiteral("C_LF"), QStringLiteral("DOZ_LS"),
                          QStringLiteral("NAME_L"), QStringLiteral("EXPENSIVE")},
                         {}};
    for (const QJsonValue item : publication.value(QStringLiteral("medicines")).toArray()) {
        const QJsonObject m = item.toObject();
        medicines.rows.push_back({m[QStringLiteral("id")].toInt(), m[QStringLiteral("name")].toString(), m[QStringLiteral("c_mnn")].toString(),
                                  m[QStringLiteral("groupid")].toInt(), m[QStringLiteral("use_fact")].toString(),
                                  m[QStringLiteral("tov")].toString(), m[QStringLiteral("c_lf")].toString(),
                                  m[QStringLiteral("doz_ls")].toString(), m[QStringLiteral("name_l")].toString(),
                                  m[QStringLiteral("expensive")].toString()});
    }
    inserts.push_back(std::move(medicines));
    InsertRows lists{QStringLiteral("insert into REQLIST(DATE_REQ, REQID, LTYPE, DATE_VER, CENA) values(:DATE_REQ,:REQID,:LTYPE,:DATE_VER,:CENA)"),
                     {QStringLiteral("DATE_REQ"), QStringLiteral("REQID"), QStringLiteral("LTYPE"), QStringLiteral("DATE_VER"), QStringLiteral("CENA")},
                     {}};
    // The lists are flattened: each item becomes one REQLIST row that repeats its list's date_req,
    // ltype and date_ver. Three lists of 3 000 items give 9 000 rows.
    for (const QJsonValue value : publication.value(QStringLiteral("lists")).toArray()) {
        const QJsonObject object = value.toObject();
        for (const QJsonValue item : object.value(QStringLiteral("items")).toArray())
            lists.rows.push_back({object[QStringLiteral("date_req")].toString(), item[QStringLiteral("reqid")].toInt(),
                                  object[QStringLiteral("ltype")].toInt(), object[QStringLiteral("date_ver")].toString(),
                                  item[QStringLiteral("cena")].toString().replace(u',', u'.')});
    }
    inserts.push_back(std::move(lists));
    // The order is reasons, file kinds, groups, MNN, medicines, lists. insertAll writes them in
    // this order.
    return inserts;
}

void insertAll(db::Database& database, const std::vector<InsertRows>& inserts)
{
    // All tables are written in one transaction, committed once at the end.
    database.transaction().start();
    db::Statement statement(database);
    for (const InsertRows& insert : inserts) {
        // One statement object is prepared again for each table, then bound and executed once per
        // row.
        statement.prepare(insert.sql);
        for (const QVector<QVariant>& row : insert.rows) {
            for (qsizetype i = 0; i < row.size(); ++i)
                statement.bind(insert.parameters[i], row[i]);
            statement.execute();
        }
    }
    database.transaction().commit();
}

// The calls of an update, posted again on one transport: what talking to the service costs.
void replayCalls(exchange::HttpTransport& transport)
{
    for (const RecordedCall& call : fixture().calls)
        benchmark::DoNotOptimize(transport.postUtf8(exchange::soapAction(call.method), call.envelope));
}

// ---- benchmarks ----------------------------------------------------------------------------

void Load_FirstIntoDemo(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // The copy is made while paused, so only updateReferences is timed.
        auto program = std::make_unique<bench::HeadlessProgram>(fixture().freshCopy(fixture().demoTemplate, QStringLiteral("ours.fdb")));
        state.ResumeTiming();
        if (!program->updateReferences())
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
        auto program = std::make_unique<bench::HeadlessProgram>(fixture().freshCopy(fixture().demoTemplate, QStringLiteral("repeat.fdb")));
        // This untimed first update brings the copy to what the service sends. The timed second
        // one then finds every row already present. The first update's result is not checked.
        program->updateReferences();
        state.ResumeTiming();
        if (!program->updateReferences())
            state.SkipWithError(program->failure().toStdString().c_str());
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}

void Floor_InsertIntoEmptyTables(benchmark::State& state)
{
    // The publication is turned into rows once, outside the loop, so no JSON is read while timed.
    const std::vector<InsertRows> inserts = rowsToInsert(fixture().publication);
    exchange::HttpTransport transport;
    exchange::TransportSettings settings;
    settings.url = fixture().department.url();
    transport.setSettings(settings);
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = fixture().freshCopy(fixture().emptyTemplate, QStringLiteral("floor.fdb"));
        db::Database database;
        database.connect(params(path));
        state.ResumeTiming();
        // Timed: posting every recorded call, then inserting all rows into the fresh copy of the
        // empty template.
        replayCalls(transport);
        insertAll(database, inserts);
        state.PauseTiming();
        database.disconnect();
        state.ResumeTiming();
    }
}

// Interleaved so that a slow spell of the machine hits both sides.
BENCHMARK(Floor_InsertIntoEmptyTables)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// UseRealTime makes the reported time wall-clock time, so time spent waiting on the loopback
// service is counted.
BENCHMARK(Load_FirstIntoDemo)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Update_RepeatFromService)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    const db::EngineShutdown engineShutdown;  // destroyed last: the engine ends before the statics
    QCoreApplication app(argc, argv);
    db::registerNumericType();
    fixture();
    // Both our sides are set against the same floor: the first load and the repeated update.
    return bench::runWithRatios(argc, argv,
                                {{"Load_FirstIntoDemo", "Floor_InsertIntoEmptyTables"},
                                 {"Update_RepeatFromService", "Floor_InsertIntoEmptyTables"}});
}

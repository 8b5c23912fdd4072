// Opens the request list of an institution with thousands of requests and loads the lines of a
// request of 3 000 medicines through the requests window's own code (list, visa and source
// columns, colours, the line load with its comparison figures, titles, footer sums, drawing),
// and compares it with the same statements run bare through the database layer.
//
// The database is the demo institution at --scale 100 (PARVENOX_BENCH_SCALE), made on the first
// run and kept in the temporary folder; PARVENOX_BENCH_DB names another prepared database.

#include "db/Database.h"
#include "db/Numeric.h"
#include "db/Statement.h"
#include "requests/RegisterDemandQuery.h"
#include "requests/RequestLinesQuery.h"
#include "requests/RequestListQuery.h"
#include "support/DemoDatabase.h"
#include "support/LoggedInModule.h"
#include "support/RatioReporter.h"
#include "ui/requests/LinesView.h"
#include "ui/requests/RequestsWindow.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridItemModel.h"
#include "db/EngineShutdown.h"

#include <QApplication>
#include <QImage>
#include <QPainter>


namespace {

constexpr qint64 kTarget = 1;  // the request whose lines are loaded
constexpr int kRequests = 3000;
const QString kLpu = QStringLiteral("0101001");

void exec(db::Database& database, const QString& sql, db::Statement::Bindings bindings = {})
{
    db::Statement statement(database, sql);
    statement.bind(bindings);
    statement.execute();
}

// Thousands of requests of the three users over the sources and two periods; the first is the
// doctor's federal request of the actual period with every medicine of its list.
void seedRequests(db::Database& database)
{
    database.transaction().start();
    exec(database, QStringLiteral("update SP_USER set PASSW = NAME"));
    db::Statement insert(database, QStringLiteral(
        "insert into REQUEST (ID, NAME, DATE_REQ, DATE_VER, LTYPE, USERID, COMMON, LPU, TS_SEND) "
        "values (:ID, :NAME, :DR, :DV, :LT, :U, :C, :LPU, :TS)"));
    const QString users[] = {QStringLiteral("vrach"), QStringLiteral("zavotd"), QStringLiteral("admin")};
    const int sources[] = {1, 2, 7};
    for (int id = 1; id <= kRequests; ++id) {
        const bool actual = id % 2 == 1;
        insert.bind({{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), QStringLiteral("Заявка %1").arg(id)},
                     {QStringLiteral("DR"), actual ? QDate(2027, 1, 1) : QDate(2026, 1, 1)},
                     {QStringLiteral("DV"), actual ? QDate(2026, 12, 1) : QDate(2025, 12, 1)},
                     {QStringLiteral("LT"), sources[(id / 2) % 3]}, {QStringLiteral("U"), users[id % 3]},
                     {QStringLiteral("C"), id % 10 == 0 ? QStringLiteral("+") : QStringLiteral("-")},
                     {QStringLiteral("LPU"), kLpu},
                     {QStringLiteral("TS"), id % 7 == 0 ? QVariant(QDateTime(QDate(2026, 12, 5), QTime(10, 0))) : QVariant()}});
        insert.execute();
    }
    exec(database, QStringLiteral("update REQUEST set LTYPE = 1, USERID = 'vrach', COMMON = '-' where ID = :ID"),
         {{QStringLiteral("ID"), kTarget}});
    exec(database, QStringLiteral(
             "insert into REQUEST_LS (REQUESTID, REQID, KO, REASON) select :ID, REQID, mod(REQID, 17), 1 from REQLIST "
             "where DATE_REQ = '2027-01-01' and DATE_VER = '2026-12-01' and LTYPE = 1"),
         {{QStringLiteral("ID"), kTarget}});
    database.transaction().commit();
}

struct Session {
    testsupport::LoggedInModule login{bench::demoDatabase(QStringLiteral("parvenox-requests-bench"), seedRequests), QStringLiteral("admin"), QStringLiteral("admin")};
};

Session& session()
{
    static Session instance;
    return instance;
}

void BM_WindowListAndLines(benchmark::State& state)
{
    core::DataModule& module = session().login.module();
    ui::RequestsWindow window(module);
    window.resize(1280, 900);
    window.show();
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        window.applyRequestFilter();
        if (!window.selectRequest(kTarget))
            state.SkipWithError("the target request is not listed");
        window.reloadLines();
        QPainter painter(&image);
        window.render(&painter);
        if (window.linesView().lineCount() < 10 * bench::demoScale())
            state.SkipWithError("the request has too few lines");
    }
    state.counters["requests"] = window.requestCount();
    state.counters["lines"] = window.linesView().lineCount();
}

void BM_BareStatements(benchmark::State& state)
{
    db::Database& database = session().login.module().database();
    for (auto _ : state) {
        db::Statement list(database, QStringLiteral("%1").arg(requests::requestListSql()).replace(
                                         QStringLiteral("\n\n"), QStringLiteral("\nwhere REQUEST.LPU=:LPU\n")));
        list.bind(QStringLiteral("LPU"), kLpu);
        benchmark::DoNotOptimize(list.open().rowCount());

        const QDate period(2027, 1, 1);
        const QDate version(2026, 12, 1);
        db::Statement names(database, requests::allowedNamesSql());
        names.bind({{QStringLiteral("DATE_REQ"), period}, {QStringLiteral("DATE_VER"), version}, {QStringLiteral("LTYPE"), 1}});
        benchmark::DoNotOptimize(names.open().rowCount());
        db::Statement label(database, QStringLiteral(
            "select distinct DATE_VER from REQLIST where DATE_REQ=:DATE_REQ and LTYPE=:LTYPE and DATE_VER>=:FIRST_DAY "
            "and DATE_VER<=:LAST_DAY order by 1"));
        label.bind({{QStringLiteral("DATE_REQ"), period}, {QStringLiteral("LTYPE"), 1},
                    {QStringLiteral("FIRST_DAY"), version}, {QStringLiteral("LAST_DAY"), QDate(2026, 12, 31)}});
        benchmark::DoNotOptimize(label.open().rowCount());
        db::Statement earlier(database, requests::earlierApprovedSql());
        earlier.bind(QStringLiteral("REQUESTID"), kTarget);
        benchmark::DoNotOptimize(earlier.open().rowCount());
        db::Statement first(database, requests::firstVersionSql());
        first.bind({{QStringLiteral("REQUESTID"), kTarget}, {QStringLiteral("DATE_REQ"), period}});
        benchmark::DoNotOptimize(first.open().rowCount());
        // The register's figures beside the lines: its demand of the year and its changes since
        // the institution's last approved sending.
        const db::Statement::Bindings registerScope{{QStringLiteral("LPU"), kLpu}, {QStringLiteral("LTYPE"), 1},
                                                   {QStringLiteral("YEAR"), 2027}, {QStringLiteral("LASTDATE"), QDate(2027, 12, 31)}};
        db::Statement demand(database, requests::registerDemandSql());
        demand.bind(registerScope);
        benchmark::DoNotOptimize(demand.open().rowCount());
        db::Statement sending(database, requests::lastApprovedSendingSql());
        sending.bind({{QStringLiteral("LPU"), kLpu}, {QStringLiteral("LTYPE"), 1}});
        const QVariant lastSending = sending.open().value(0, 0);
        db::Statement changes(database, requests::registerChangesSql());
        changes.bind(registerScope);
        changes.bind(QStringLiteral("TS"), lastSending.isNull() ? QVariant(QDateTime(period.startOfDay())) : lastSending);
        benchmark::DoNotOptimize(changes.open().rowCount());

        db::Statement lines(database, requests::requestLinesSql());
        lines.bind(QStringLiteral("REQUESTID"), kTarget);
        const db::Dataset rows = lines.open();
        if (rows.rowCount() < 10 * bench::demoScale())
            state.SkipWithError("the request has too few lines");
    }
}

BENCHMARK(BM_BareStatements)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WindowListAndLines)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    const db::EngineShutdown engineShutdown;  // destroyed last: the engine ends before the statics
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    db::registerNumericType();
    session();  // make and warm the database before anything is timed
    return bench::runWithRatios(argc, argv, {{"BM_WindowListAndLines", "BM_BareStatements"}});
}

// The register's document check that runs when an administrator logs in, through our code (the
// person rows, the category rows, the checks of every person's documents and categories), set
// against one plain query that reads the same persons with their documents and category counts.
//
// The database is the demo institution at --scale 100 (PARVENOX_BENCH_SCALE), about 100 000
// persons, made on the first run and kept in the temporary folder; PARVENOX_BENCH_DB names
// another prepared database. A third figure, without a peer: the administrator's login up to the
// requests window on screen, the register check left to run after it.

#include "core/PersonChecks.h"
#include "db/Database.h"
#include "db/Numeric.h"
#include "db/Statement.h"
#include "support/DemoDatabase.h"
#include "support/LoggedInModule.h"
#include "support/RatioReporter.h"
#include "ui/requests/RequestsWindow.h"
#include "db/EngineShutdown.h"

#include <QApplication>
#include <QDate>


namespace {

db::Database& database()
{
    static db::Database instance;
    if (!instance.isConnected()) {
        db::Database::Params params;
        params.path = bench::demoDatabase(QStringLiteral("parvenox-startup-bench"));
        instance.connect(params);
        instance.transaction().start();
    }
    return instance;
}

void BM_StartupCheck(benchmark::State& state)
{
    qsizetype problems = 0;
    for (auto _ : state) {
        const core::CheckResult result = core::checkRegisterDocuments(database());
        problems = result.message.count(QStringLiteral("\r\n")) + (result.ok ? 0 : 1);
    }
    state.counters["persons_with_problems"] = static_cast<double>(problems);
}

// The persons of current schemes with their documents and the count of categories in force:
// what the check has to read, with no rule applied.
void BM_PlainQuery(benchmark::State& state)
{
    qsizetype persons = 0;
    for (auto _ : state) {
        db::Statement statement(database(), QStringLiteral(
            "select p.IDP, p.FAM, p.IM, p.OT, p.DR, p.SS, p.NPOL, p.SDOC, p.NDOC, p.DATEDOC, p.LTYPE, p.USERID, "
            "pd.NAME, (select count(*) from WREG_PEOPLECATL c where c.IDP=p.IDP and c.DEL<>'+' "
            "and (c.DATE_EN is null or c.DATE_EN>current_timestamp) and c.DATE_BN<=current_timestamp) "
            "from WREG_PEOPLE p left join SP_USER u on u.NAME=p.USERID left join SP_PODR pd on pd.ID=u.PODRID "
            "where p.DEL<>'+' and exists (select 1 from WREG_LS l where l.IDP=p.IDP and l.DEL<>'+' "
            "and l.DATEADDEDIT<=current_timestamp and (l.TOPICAL='+' or (l.TOPICAL='-' and l.DATE_E>current_timestamp "
            "and (coalesce(l.KOLLAST,0)<>0 or l.DATE_E=:YEAR_END)))) "
            "order by pd.NAME, p.USERID, p.LTYPE, p.FAM, p.IM, p.OT, p.DR"));
        statement.setDate(QStringLiteral("YEAR_END"), QDate(QDate::currentDate().year(), 12, 31));
        persons = statement.open().rowCount();
    }
    state.counters["persons"] = static_cast<double>(persons);
}

void BM_LoginToRequestsWindow(benchmark::State& state)
{
    const QString path = database().params().path;
    for (auto _ : state) {
        testsupport::LoggedInModule login(path, QStringLiteral("admin"), QStringLiteral("admin"));
        ui::RequestsWindow window(login.module());
        if (!window.startUp())
            state.SkipWithError("the requests window did not start");
        window.show();
        QApplication::processEvents();
    }
}

BENCHMARK(BM_PlainQuery)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartupCheck)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoginToRequestsWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    const db::EngineShutdown engineShutdown;  // destroyed last: the engine ends before the statics
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    db::registerNumericType();
    database();  // make and open the database before anything is timed
    return bench::runWithRatios(argc, argv, {{"BM_StartupCheck", "BM_PlainQuery"}});
}

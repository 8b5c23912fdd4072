// The comparative demand of the summary register (kind 3) for the institution through our code,
// set against one plain aggregate of the same annual rule over the same tables, joined once to
// the chosen allowed list.
//
// The database is the demo institution at --scale 100 (PARVENOX_BENCH_SCALE): about 100 000
// persons, 300 000 scheme lines, 3 000 medicines a list; made on the first run and kept in the
// temporary folder. PARVENOX_BENCH_DB names another prepared database (give a copy: the
// benchmark only reads, but the engine writes the file's header).

#include "db/Database.h"
#include "db/Dataset.h"
#include "db/Numeric.h"
#include "db/Statement.h"
#include "register/SummaryReport.h"
#include "support/DemoDatabase.h"
#include "support/RatioReporter.h"
#include "db/EngineShutdown.h"

#include <QCoreApplication>
#include <QDate>


namespace {

// The source with the most scheme lines in the institution, and its largest allowed list: the
// report is made on the list's period start.
struct Scope {
    QString institution;
    int ltype = 2;
    QDate listStart;
    QDate listVersion;
};

db::Database& database()
{
    static db::Database instance;
    if (!instance.isConnected()) {
        db::Database::Params params;
        params.path = bench::demoDatabase(QStringLiteral("parvenox-register-report-bench"));
        instance.connect(params);
        instance.transaction().start();
    }
    return instance;
}

const Scope& scope()
{
    static const Scope value = [] {
        Scope result;
        db::Statement busiest(database(), QStringLiteral(
            "select first 1 p.LPU_ID, l.LTYPE from WREG_LS l join WREG_PEOPLE p on p.IDP=l.IDP "
            "group by p.LPU_ID, l.LTYPE order by count(*) desc"));
        const db::Dataset rows = busiest.open();
        result.institution = rows.value(0, 0).toString();
        result.ltype = rows.value(0, 1).toInt();
        db::Statement list(database(), QStringLiteral(
            "select first 1 DATE_REQ, DATE_VER from REQLIST where LTYPE=:LTYPE and DEL<>'+' group by DATE_REQ, DATE_VER "
            "order by count(*) desc"));
        list.bind({{QStringLiteral("LTYPE"), result.ltype}});
        const db::Dataset version = list.open();
        if (!version.isEmpty()) {
            result.listStart = version.value(0, 0).toDate();
            result.listVersion = version.value(0, 1).toDate();
        }
        return result;
    }();
    return value;
}

void BM_ComparativeDemand(benchmark::State& state)
{
    beneficiaries::SummaryReportInput input;
    input.kind = beneficiaries::SummaryKind::ComparativeDemand;
    input.ltype = scope().ltype;
    input.reportTime = QDateTime(scope().listStart, QTime(0, 0));
    input.institutionId = scope().institution;
    int rows = 0;
    for (auto _ : state)
        rows = beneficiaries::openSummaryReport(database(), input).rowCount();
    state.counters["medicines"] = rows;
}

// The annual rule summed per medicine over the institution's live lines, priced from the list.
// Grouped by an expression, as the report does: the bare column would walk the IDLS index.
void BM_PlainAggregate(benchmark::State& state)
{
    const int year = scope().listStart.year();
    int rows = 0;
    for (auto _ : state) {
        db::Statement statement(database(), QStringLiteral(
            "select S.IDLS, S.SUMREG, A.CENA from (select WREG_LS.IDLS+0 as IDLS, sum(case "
            "when (extract(year from WREG_LS.DATEADDEDIT)=:YEAR and (WREG_LS.TOPICAL='+' or WREG_LS.DATE_E=:LASTDATE)) "
            "then WREG_LS.KOLHALFYEAR "
            "when (extract(year from WREG_LS.DATEADDEDIT)<:YEAR and (WREG_LS.TOPICAL='+' or WREG_LS.DATE_E=:LASTDATE)) "
            "then WREG_LS.KOLLSNEW "
            "when (WREG_LS.DATE_E is not null and extract(year from WREG_LS.DATE_E)=:YEAR and WREG_LS.TOPICAL='-') "
            "then WREG_LS.KOLLAST else 0 end) SUMREG "
            "from WREG_LS join WREG_PEOPLE on WREG_LS.IDP=WREG_PEOPLE.IDP where WREG_LS.LTYPE=:LTYPE and "
            "WREG_LS.DEL<>'+' and WREG_PEOPLE.DEL<>'+' and WREG_PEOPLE.LPU_ID=:LPU group by 1) S "
            "left join REQLIST A on A.REQID=S.IDLS and A.LTYPE=:LTYPE and A.DATE_REQ=:DR and A.DATE_VER=:DV"));
        statement.bind({{QStringLiteral("YEAR"), year}, {QStringLiteral("LASTDATE"), QDate(year, 12, 31)},
                        {QStringLiteral("LTYPE"), scope().ltype}, {QStringLiteral("LPU"), scope().institution},
                        {QStringLiteral("DR"), scope().listStart}, {QStringLiteral("DV"), scope().listVersion}});
        rows = statement.open().rowCount();
    }
    state.counters["medicines"] = rows;
}

BENCHMARK(BM_PlainAggregate)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ComparativeDemand)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    const db::EngineShutdown engineShutdown;  // destroyed last: the engine ends before the statics
    QCoreApplication application(argc, argv);
    db::registerNumericType();
    scope();  // open the database and choose the scope before anything is timed
    return bench::runWithRatios(argc, argv, {{"BM_ComparativeDemand", "BM_PlainAggregate"}});
}

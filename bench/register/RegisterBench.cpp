// The register window of an institution with about 100 000 persons: the persons list of one
// source narrowed by a surname, through the window's own code (filter, statement, grid,
// selection, status counts, drawing), and the opening of the three detail lists of one person
// through the window's detail panel, each against the same statements run bare through the
// database layer.
//
// The database is the demo institution at --scale 100 (PARVENOX_BENCH_SCALE), made on the first
// run and kept in the temporary folder; PARVENOX_BENCH_DB names another prepared database.

#include "core/grid/GridQuery.h"
#include "db/Database.h"
#include "db/Numeric.h"
#include "db/Statement.h"
#include "register/RegisterFilter.h"
#include "register/RegisterQueries.h"
#include "support/DemoDatabase.h"
#include "support/LoggedInModule.h"
#include "support/RatioReporter.h"
#include "ui/register/PersonDetailsPanel.h"
#include "ui/register/RegisterFilterPanel.h"
#include "ui/register/RegisterWindow.h"
#include "ui/widgets/KeyedComboBox.h"
#include "db/EngineShutdown.h"

#include <QApplication>
#include <QLineEdit>

#include <cstdio>
#include <memory>

namespace {

const QString kSurname = QStringLiteral("ИВАН");

// The demo's users log in with their names.
void usersWithTheirNamesAsPasswords(db::Database& database)
{
    db::Statement(database, QStringLiteral("update SP_USER set PASSW = NAME")).execute();
    database.transaction().commit();
}

struct Session {
    testsupport::LoggedInModule login{bench::demoDatabase(QStringLiteral("parvenox-register-bench"), usersWithTheirNamesAsPasswords), QStringLiteral("admin"), QStringLiteral("admin")};
    std::unique_ptr<ui::RegisterWindow> window;
    qint64 person = 0;

    Session()
    {
        window = std::make_unique<ui::RegisterWindow>(login.module());
        window->resize(1280, 900);
        if (!window->startUp())
            std::fprintf(stderr, "the register window did not start\n");
        window->show();
        window->sourceList().setKey(QStringLiteral("1"));
        window->filterPanel().surnameEdit->setText(kSurname);
        window->applyFilter();
        person = window->currentPerson().value_or(0);
    }
};

Session& session()
{
    static Session instance;
    return instance;
}

void BM_WindowPersons(benchmark::State& state)
{
    ui::RegisterWindow& window = *session().window;
    for (auto _ : state) {
        window.applyFilter();
        QApplication::processEvents();
    }
    state.counters["persons"] = window.personCount();
}

void BM_BarePersons(benchmark::State& state)
{
    db::Database& database = session().login.module().database();
    const beneficiaries::SqlCondition condition = beneficiaries::personsFilter(session().window->currentFilter());
    int persons = 0;
    for (auto _ : state) {
        core::grid::GridQuery query(database, beneficiaries::personsSql());
        query.setLine(beneficiaries::kPersonsFilterLine, condition.text);
        db::Statement statement(database, query.sql());
        for (const auto& [name, value] : condition.bindings)
            statement.bind(name, value);
        persons = statement.open().rowCount();
    }
    state.counters["persons"] = persons;
}

void BM_WindowDetails(benchmark::State& state)
{
    ui::PersonDetailsPanel& details = session().window->details();
    for (auto _ : state) {
        details.personChanged(session().person);
        details.loadNow();
    }
}

void BM_BareDetails(benchmark::State& state)
{
    db::Database& database = session().login.module().database();
    for (auto _ : state) {
        for (const QString& sql : {beneficiaries::categoriesSql(), beneficiaries::presencesSql(), beneficiaries::schemesSql()}) {
            db::Statement statement(database, sql);
            statement.bind(QStringLiteral("IDP"), session().person);
            benchmark::DoNotOptimize(statement.open().rowCount());
        }
    }
}

BENCHMARK(BM_BarePersons)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_WindowPersons)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BareDetails)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_WindowDetails)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv)
{
    const db::EngineShutdown engineShutdown;  // destroyed last: the engine ends before the statics
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    db::registerNumericType();
    session();  // make and warm the database before anything is timed
    return bench::runWithRatios(argc, argv, {{"BM_WindowPersons", "BM_BarePersons"}, {"BM_WindowDetails", "BM_BareDetails"}});
}

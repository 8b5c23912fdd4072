// Opens a 100 000-row, 20-column list in the shared grid (fetch, model, column widths, footer
// sums, drawing the first screen, the middle and the end) and compares it with the bare fetch
// of the same rows through the database layer. Prints our time divided by the fetch's.

#include "core/grid/GridQuery.h"
#include "db/Database.h"
#include "db/Numeric.h"
#include "db/Script.h"
#include "db/Statement.h"
#include "support/RatioReporter.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridItemModel.h"
#include "db/EngineShutdown.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// Must match the 100000 in the script's `while` loop, because both benchmarks check their row
// counts against it.
constexpr int kRows = 100000;

// Shared by both benchmarks, so the grid and the bare fetch read the same rows in the same order.
const QString kSelect = QStringLiteral(
    "select ID, NAME, GROUP_NAME, MNN, KO, CENA, SUMADD, SUMKO, SUMCENA, FIRSTKO, FIRSTCENA, DATE_REQ, DATE_VER, "
    "DATE_END, CHANGEDATE, TS_SEND, USERID, COMMON, REASON, REQID from BENCH_LINES\n"
    "order by 1");

// The database, made once per run: a table of 20 columns filled on the server.
struct BenchDatabase {
    // Declared before `database`, so the connection is destroyed before the folder that holds its
    // file is removed.
    QTemporaryDir dir;
    db::Database database;

    BenchDatabase()
    {
        db::registerNumericType();
        db::Database::Params params;
        params.path = dir.filePath(QStringLiteral("grid-bench.fdb"));
        db::Database::create(params);
        database.connect(params);
        // The rows are made on the server in one execute block. `set term` changes the terminator
        // so that the semicolons inside the block do not end the statement.
        db::runScript(database, QStringLiteral(
            "create table BENCH_LINES (ID integer not null primary key, NAME varchar(120), GROUP_NAME varchar(60), "
            "MNN varchar(60), KO numeric(18,2), CENA numeric(18,2), SUMADD numeric(18,2), SUMKO numeric(18,2), "
            "SUMCENA numeric(18,2), FIRSTKO numeric(18,2), FIRSTCENA numeric(18,2), DATE_REQ date, DATE_VER date, "
            "DATE_END date, CHANGEDATE timestamp, TS_SEND timestamp, USERID varchar(30), COMMON char(1), "
            "REASON integer, REQID integer);\n"
            "set term ^ ;\n"
            "execute block as declare i integer = 0; begin "
            "  while (i < 100000) do begin "
            "    insert into BENCH_LINES values (:i, 'Препарат ' || :i || ' таблетки покрытые оболочкой 10 мг', "
            "      'Группа ' || mod(:i, 40), 'МНН ' || mod(:i, 700), mod(:i, 97) + 0.25, mod(:i, 5000) / 7.0, "
            "      (mod(:i, 97) + 0.25) * mod(:i, 5000) / 7.0, mod(:i, 13), mod(:i, 13) * 3.5, mod(:i, 11), "
            "      mod(:i, 11) * 2.25, date '2024-01-01', date '2024-03-01' + mod(:i, 30), "
            "      date '2024-12-31', timestamp '2024-02-01 10:00:00' + mod(:i, 100), "
            "      iif(mod(:i, 3) = 0, null, timestamp '2024-03-05 12:00:00'), 'doctor' || mod(:i, 50), "
            "      iif(mod(:i, 10) = 0, '+', '-'), mod(:i, 7), :i); "
            "    i = i + 1; "
            "  end "
            "end^\n"
            "set term ; ^\n"));
        // A transaction is started and left open for the whole run. Both benchmarks read through
        // this one connection.
        database.transaction().start();
    }
};

BenchDatabase& benchDatabase()
{
    static BenchDatabase instance;
    return instance;
}

// Twenty columns in the order of the select, titled by their field names.
QVector<core::grid::GridColumn> columns()
{
    using core::grid::FooterSpec;
    using core::grid::GridColumn;
    const char* const fields[] = {"ID", "NAME", "GROUP_NAME", "MNN", "KO", "CENA", "SUMADD", "SUMKO", "SUMCENA",
                                  "FIRSTKO", "FIRSTCENA", "DATE_REQ", "DATE_VER", "DATE_END", "CHANGEDATE",
                                  "TS_SEND", "USERID", "COMMON", "REASON", "REQID"};
    QVector<GridColumn> result;
    for (const char* field : fields) {
        GridColumn column;
        column.field = QString::fromLatin1(field);
        column.title = column.field;
        result.append(column);
    }
    result[1].footer = FooterSpec::label(QStringLiteral("Итого"));
    // Indexes 4 to 10 are KO through FIRSTCENA, the seven numeric columns, each given a number
    // format and a summed footer.
    for (int c = 4; c <= 10; ++c) {
        result[c].displayFormat = QStringLiteral(" ,#.##");
        result[c].footer = FooterSpec::sum();
    }
    result[7].title = QStringLiteral("Всего с начала года|Количество, уп.");
    result[8].title = QStringLiteral("Всего с начала года|Сумма, руб.");
    return result;
}

// Colouring rules like those of the program's lists.
core::grid::GridRules rules()
{
    core::grid::GridRules rules;
    // Called for each cell. COMMON is '+' when `mod(i, 10) = 0`, so every tenth row is bold.
    // TS_SEND is null when `mod(i, 3) = 0`, so two rows in three are teal.
    rules.style = [](const core::grid::GridRow& row, const core::grid::GridColumn&) {
        core::grid::CellStyle style;
        style.bold = row.text(QStringLiteral("COMMON")) == QStringLiteral("+");
        if (!row.isNull(QStringLiteral("TS_SEND")))
            style.foreground = core::grid::colors::teal;
        return style;
    };
    return rules;
}

void BM_BareFetch(benchmark::State& state)
{
    db::Database& database = benchDatabase().database;
    for (auto _ : state) {
        // A new statement on each iteration, so preparing it is timed, as it is inside the grid's
        // reopen.
        db::Statement statement(database, kSelect);
        const db::Dataset rows = statement.open();
        benchmark::DoNotOptimize(rows.rowCount());
        if (rows.rowCount() != kRows)
            state.SkipWithError("the table does not hold every row");
    }
}

void BM_GridOpenAndDraw(benchmark::State& state)
{
    db::Database& database = benchDatabase().database;
    // The grid, its columns, its rules and its query are set up once, outside the timing. Each
    // iteration times only the reopen and the drawing.
    ui::DataGrid grid;
    grid.resize(1200, 700);
    grid.setMultiSelect(true);
    grid.setColumns(columns());
    grid.gridModel().setRules(rules());
    grid.show();
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    core::grid::GridQuery query(database, kSelect);
    grid.setQuery(&query);
    for (auto _ : state) {
        grid.reopen();
        // Moves to the first, middle and last rows and paints the whole widget into the image at
        // each position.
        for (int row : {0, kRows / 2, kRows - 1}) {
            grid.setCurrentRow(row);
            QPainter painter(&image);
            grid.render(&painter);
        }
        if (grid.gridModel().rowCount() != kRows)
            state.SkipWithError("the grid does not show every row");
    }
}

// These two set no `UseRealTime`, so their reported time is the library's default CPU time.
BENCHMARK(BM_BareFetch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GridOpenAndDraw)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    const db::EngineShutdown engineShutdown;  // destroyed last: the engine ends before the statics
    // Uses the offscreen platform so the run needs no display, but keeps any platform the user has
    // set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Make the table and warm the page cache before anything is timed.
    db::Statement(benchDatabase().database, kSelect).open();
    // Prints the grid's time divided by the bare fetch's.
    return bench::runWithRatios(argc, argv, {{"BM_GridOpenAndDraw", "BM_BareFetch"}});
}

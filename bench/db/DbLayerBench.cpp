// Inserts and fetches the same 100 000 rows through our database layer and through a bare loop
// over the Firebird client interfaces, and prints our time divided by the bare loop's.

#include "db/Database.h"
#include "db/Numeric.h"
#include "db/Script.h"
#include "db/Statement.h"
#include "support/RatioReporter.h"
#include "db/EngineShutdown.h"

#include <firebird/Interface.h>

#include <QDate>
#include <QString>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Both sides insert this many rows and read them back; each fetch benchmark skips with an error
// unless exactly this many come back.
constexpr int kRows = 100000;

// Holds the temporary folder and the connection parameters for the whole run; every function
// connects anew from `params`, so no connection is shared between benchmarks.
struct BenchDatabase {
    QTemporaryDir dir;
    db::Database::Params params;

    // Makes the file with two tables of the same shape: BENCH is dropped and made again before
    // each timed insert, and BENCH_READ is written once and only read after that.
    BenchDatabase()
    {
        params.path = dir.filePath(QStringLiteral("bench.fdb"));
        db::Database::create(params);
        db::Database database;
        database.connect(params);
        db::runScript(database, QStringLiteral(
            "create table BENCH (ID integer not null primary key, NAME varchar(50), KO numeric(18,2), D date);"
            "create table BENCH_READ (ID integer not null primary key, NAME varchar(50), KO numeric(18,2), D date);"));
        database.disconnect();
    }
};

// The static is made on first use, which `main` causes through `fillReadTable` before any timing
// starts.
BenchDatabase& benchDatabase()
{
    static BenchDatabase instance;
    return instance;
}

// A new table for every insert run: old record versions left by a delete would otherwise be
// cleaned up by whichever side inserts next, and charge it for the other's work.
void emptyTable()
{
    // The insert benchmarks call this with timing paused, so neither side is charged for the drop
    // and the create.
    db::Database database;
    database.connect(benchDatabase().params);
    db::runScript(database, QStringLiteral(
        "drop table BENCH;"
        "create table BENCH (ID integer not null primary key, NAME varchar(50), KO numeric(18,2), D date);"));
    database.disconnect();
}

// Declared ahead because `fillReadTable` needs it. The default argument may appear only here, not
// again on the definition.
void insertOurs(const QString& table = QStringLiteral("BENCH"));

// The rows both sides fetch, in a table of their own written once before anything is timed: the
// benchmarks run in random turns, and a fetch must not depend on an insert having run first.
void fillReadTable()
{
    insertOurs(QStringLiteral("BENCH_READ"));
}

// ---- our layer --------------------------------------------------------------------------

void insertOurs(const QString& table)
{
    // Each call connects on its own, as `bareAttach` does for the bare loop, so both timings
    // include one attachment.
    db::Database database;
    database.connect(benchDatabase().params);
    // One statement, prepared once and executed for every row. The table name goes in as text, so
    // only the two fixed table names are passed.
    db::Statement insert(database, QStringLiteral("insert into %1 (ID, NAME, KO, D) values (:ID, :NAME, :KO, :D)").arg(table));
    // Dates repeat every 365 rows: row 400 gets `day.addDays(35)`.
    const QDate day(2027, 1, 1);
    for (int i = 0; i < kRows; ++i) {
        insert.setInt(QStringLiteral("ID"), i)
            .setText(QStringLiteral("NAME"), QStringLiteral("Препарат %1").arg(i))
            .setNumeric(QStringLiteral("KO"), db::Numeric(i * 25, 2))
            .setDate(QStringLiteral("D"), day.addDays(i % 365));
        insert.execute();
    }
    // All rows go in one transaction, committed once, like the bare loop's single `commit`.
    database.transaction().commit();
}

// Returns only the row count of the opened dataset, which the benchmark compares with `kRows`.
std::size_t fetchOurs()
{
    db::Database database;
    database.connect(benchDatabase().params);
    db::Statement select(database, QStringLiteral("select ID, NAME, KO, D from BENCH_READ"));
    const db::Dataset data = select.open();
    return static_cast<std::size_t>(data.rowCount());
}

// ---- the bare loop ----------------------------------------------------------------------

using namespace Firebird;

// Each fetched row is copied into one of these and kept, so the bare side also pays for holding
// every row in memory.
struct BareRow {
    int id;
    std::string name;
    ISC_INT64 ko;
    ISC_DATE date;
};

// Returns an attachment the caller must detach. The builder and the provider are let go before
// returning. Any failure throws through `status`.
IAttachment* bareAttach(ThrowStatusWrapper& status)
{
    IMaster* master = fb_get_master_interface();
    IUtil* util = master->getUtilInterface();
    IXpbBuilder* dpb = util->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
    // The client character set that the WIN1251 name bytes written by `insertBare` are sent in.
    dpb->insertString(&status, isc_dpb_lc_ctype, "WIN1251");
    IProvider* provider = master->getDispatcher();
    const QByteArray path = benchDatabase().params.path.toLocal8Bit();
    IAttachment* attachment = provider->attachDatabase(&status, path.constData(), dpb->getBufferLength(&status),
                                                       dpb->getBuffer(&status));
    dpb->dispose();
    provider->release();
    return attachment;
}

void insertBare()
{
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper status(master->getStatus());
    IAttachment* attachment = bareAttach(status);
    ITransaction* transaction = attachment->startTransaction(&status, 0, nullptr);
    const char* sql = "insert into BENCH (ID, NAME, KO, D) values (?, ?, ?, ?)";
    IStatement* statement = attachment->prepare(&status, transaction, 0, sql, 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = statement->getInputMetadata(&status);
    // The message buffer and the field offsets come from the statement's input metadata, not from
    // a fixed layout.
    std::vector<unsigned char> buffer(meta->getMessageLength(&status));
    // The null indicators are set to zero once and never touched in the loop, so no row has a null
    // field.
    unsigned offsets[4], nulls[4];
    for (unsigned i = 0; i < 4; ++i) {
        offsets[i] = meta->getOffset(&status, i);
        nulls[i] = meta->getNullOffset(&status, i);
        *reinterpret_cast<short*>(&buffer[nulls[i]]) = 0;
    }
    // "Препарат " in WIN1251.
    const char prefix[] = "\xcf\xf0\xe5\xef\xe0\xf0\xe0\xf2 ";
    const ISC_DATE firstDay = 61406;  // 2027-01-01
    for (int i = 0; i < kRows; ++i) {
        std::memcpy(&buffer[offsets[0]], &i, sizeof i);
        char name[64];
        // The prefix is 9 bytes and `i` has at most 5 digits, so a name is at most 14 bytes. That
        // fits the 64-byte buffer and `varchar(50)`.
        const int length = std::snprintf(name, sizeof name, "%s%d", prefix, i);
        // A varchar field is a 2-byte length followed by the bytes, starting at its offset.
        const unsigned short shortLength = static_cast<unsigned short>(length);
        std::memcpy(&buffer[offsets[1]], &shortLength, sizeof shortLength);
        std::memcpy(&buffer[offsets[1] + 2], name, static_cast<std::size_t>(length));
        // The scaled integer of `numeric(18,2)`: row 4 writes 100, which the table holds as 1.00.
        const ISC_INT64 ko = static_cast<ISC_INT64>(i) * 25;
        std::memcpy(&buffer[offsets[2]], &ko, sizeof ko);
        const ISC_DATE date = firstDay + i % 365;
        std::memcpy(&buffer[offsets[3]], &date, sizeof date);
        // The same buffer is executed for every row, with its fields overwritten in place.
        statement->execute(&status, transaction, meta, buffer.data(), nullptr, nullptr);
    }
    // Teardown order: metadata, statement, commit, detach, then the status object last.
    meta->release();
    statement->free(&status);
    transaction->commit(&status);
    attachment->detach(&status);
    status.dispose();
}

std::size_t fetchBare()
{
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper status(master->getStatus());
    IAttachment* attachment = bareAttach(status);
    ITransaction* transaction = attachment->startTransaction(&status, 0, nullptr);
    IStatement* statement = attachment->prepare(&status, transaction, 0, "select ID, NAME, KO, D from BENCH_READ", 3,
                                                IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = statement->getOutputMetadata(&status);
    std::vector<unsigned char> buffer(meta->getMessageLength(&status));
    unsigned offsets[4];
    for (unsigned i = 0; i < 4; ++i)
        offsets[i] = meta->getOffset(&status, i);
    // The cursor fills `buffer` on each fetch in the layout of `meta`, so the offsets read above
    // apply to every row.
    IResultSet* cursor = statement->openCursor(&status, transaction, nullptr, nullptr, meta, 0);
    std::vector<BareRow> rows;
    // Reading stops at the first result that is not `RESULT_OK`, which is the end of the rows.
    while (cursor->fetchNext(&status, buffer.data()) == IStatus::RESULT_OK) {
        BareRow row;
        std::memcpy(&row.id, &buffer[offsets[0]], sizeof row.id);
        unsigned short length;
        std::memcpy(&length, &buffer[offsets[1]], sizeof length);
        // The name's length is taken from the varchar's 2-byte prefix, so bytes left over from a
        // longer earlier name are never copied.
        row.name.assign(reinterpret_cast<const char*>(&buffer[offsets[1] + 2]), length);
        std::memcpy(&row.ko, &buffer[offsets[2]], sizeof row.ko);
        std::memcpy(&row.date, &buffer[offsets[3]], sizeof row.date);
        rows.push_back(std::move(row));
    }
    cursor->close(&status);
    meta->release();
    statement->free(&status);
    transaction->commit(&status);
    attachment->detach(&status);
    status.dispose();
    return rows.size();
}

// ---- benchmarks ---------------------------------------------------------------------------

void Insert_OurLayer(benchmark::State& state)
{
    for (auto _ : state) {
        // Timing is paused only while the table is remade. The insert itself is timed.
        state.PauseTiming();
        emptyTable();
        state.ResumeTiming();
        insertOurs();
    }
}

void Insert_BareLoop(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        emptyTable();
        state.ResumeTiming();
        insertBare();
    }
}

void Fetch_OurLayer(benchmark::State& state)
{
    for (auto _ : state) {
        // A short read marks the benchmark as failed instead of reporting a time.
        if (fetchOurs() != kRows)
            state.SkipWithError("wrong row count");
    }
}

void Fetch_BareLoop(benchmark::State& state)
{
    for (auto _ : state) {
        if (fetchBare() != kRows)
            state.SkipWithError("wrong row count");
    }
}

// Interleaved so that a slow spell of the machine hits both sides.
BENCHMARK(Insert_BareLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// Insert runs are fixed at 3 iterations and fetch runs at 5, all timed by the wall clock.
BENCHMARK(Insert_OurLayer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Fetch_BareLoop)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(Fetch_OurLayer)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    const db::EngineShutdown engineShutdown;  // destroyed last: the engine ends before the statics
    db::registerNumericType();
    // Writes BENCH_READ, and makes the database on the way, before the benchmarks run in any
    // order.
    fillReadTable();
    // Each pair is ours first, then the bare loop; the reporter prints the first's time divided by
    // the second's.
    return bench::runWithRatios(argc, argv,
                                {{"Insert_OurLayer", "Insert_BareLoop"}, {"Fetch_OurLayer", "Fetch_BareLoop"}});
}

// Reads a DBF file of 100 000 records and 20 fields, every field of every record as text, with
// our component and, in the same run, with two peers: Debian's python3-dbf and shapelib's C
// reader dbfdump (Debian package shapelib), which writes every field of every record as text.
// Prints our time divided by each peer's.

#include "files/dbf/DbfTable.h"
#include "support/RatioReporter.h"

#include <QDate>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <array>

namespace {

using files::DbfFieldType;

constexpr int kRecords = 100000;

struct BenchField {
    const char* name;
    DbfFieldType type;
    int decimals;
    int size;
};

// A reference file of the kind the Department sends: names, codes, prices, dates, flags.
constexpr std::array<BenchField, 20> kFields = {{
    {"ID", DbfFieldType::Numeric, 0, 10},        {"CODE", DbfFieldType::Character, 0, 12},
    {"NAME", DbfFieldType::Character, 0, 60},    {"NAME_LAT", DbfFieldType::Character, 0, 40},
    {"FORM", DbfFieldType::Character, 0, 30},    {"DOSAGE", DbfFieldType::Character, 0, 20},
    {"PACK", DbfFieldType::Character, 0, 25},    {"MAKER", DbfFieldType::Character, 0, 50},
    {"COUNTRY", DbfFieldType::Character, 0, 20}, {"MNN_ID", DbfFieldType::Numeric, 0, 8},
    {"PRICE", DbfFieldType::Numeric, 2, 12},     {"PRICE_OPT", DbfFieldType::Numeric, 2, 12},
    {"VAT", DbfFieldType::Numeric, 1, 5},        {"KO", DbfFieldType::Float, 3, 14},
    {"QTY", DbfFieldType::Numeric, 0, 6},        {"DATE_BEG", DbfFieldType::Date, 0, 8},
    {"DATE_END", DbfFieldType::Date, 0, 8},      {"DATE_REG", DbfFieldType::Date, 0, 8},
    {"VITAL", DbfFieldType::Logical, 0, 1},      {"DEL", DbfFieldType::Character, 0, 1},
}};

QString valueFor(const BenchField& field, int record)
{
    switch (field.type) {
    case DbfFieldType::Numeric:
    case DbfFieldType::Float:
    {
        int limit = 1;  // whole digits that leave room for the point and the decimals
        for (int i = 0; i < std::min(field.size - field.decimals - 2, 6); ++i)
            limit *= 10;
        return field.decimals == 0 ? QString::number(record % limit)
                                   : QStringLiteral("%1.%2").arg(record % limit).arg(record % 10);
    }
    case DbfFieldType::Date:
        return QDate(2020, 1, 1).addDays(record % 3000).toString(QStringLiteral("dd.MM.yyyy"));
    case DbfFieldType::Logical:
        return record % 3 == 0 ? QStringLiteral("YES") : QStringLiteral("NO");
    default:
        return field.size == 1 ? QStringLiteral("-")
                               : QStringLiteral("Препарат %1 таблетки").arg(record).left(field.size);
    }
}

struct BenchFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("SP_BENCH.DBF"));

    BenchFile()
    {
        files::DbfTable dbf;
        dbf.setTableName(path);
        for (const BenchField& field : kFields)
            dbf.addField(QString::fromLatin1(field.name), field.type, field.decimals, field.size);
        dbf.createTable();
        dbf.writeCodePageMark(files::DbfCodePage::Oem);
        for (int record = 0; record < kRecords; ++record) {
            dbf.append();
            for (int n = 1; n <= int(kFields.size()); ++n)
                dbf.setFieldData(n, valueFor(kFields[std::size_t(n - 1)], record));
        }
        dbf.post();
        dbf.close();
    }
};

const BenchFile& benchFile()
{
    static const BenchFile file;
    return file;
}

void Read_DbfTable(benchmark::State& state)
{
    const QString path = benchFile().path;
    for (auto _ : state) {
        files::DbfTable dbf;
        dbf.setTableName(path);
        dbf.open();
        std::int64_t records = 0;
        std::int64_t total = 0;
        for (;;) {
            ++records;
            for (int n = 1; n <= dbf.fieldCount(); ++n)
                total += dbf.fieldData(n).size();
            if (dbf.atEnd())
                break;
            dbf.next();
        }
        dbf.close();
        if (records != kRecords)
            state.SkipWithError("wrong record count");
        benchmark::DoNotOptimize(total);
    }
}

// The peer's run includes starting the interpreter (about 0.1 s), small beside its reading.
void Read_PythonDbf(benchmark::State& state)
{
    const QString path = benchFile().path;
    for (auto _ : state) {
        QProcess peer;
        peer.start(QStringLiteral(PARVENOX_PEER_PYTHON), {QStringLiteral(PARVENOX_PEER_READER), path});
        peer.waitForFinished(-1);
        const QList<QByteArray> answer = peer.readAllStandardOutput().trimmed().split(' ');
        if (peer.exitCode() != 0 || answer.value(0).toInt() != kRecords)
            state.SkipWithError("the peer did not read the file");
    }
}

QString dbfdumpPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("dbfdump"));
}

// The C peer's text goes to the null device, as cheap a sink as it can have; that it read every
// record is checked once, outside the timing, by counting its lines (the names, then a line a
// record).
bool dbfdumpReadsAll(const QString& program, const QString& path)
{
    QProcess peer;
    peer.start(program, {path});
    QByteArray text;
    while (peer.waitForReadyRead(-1))
        text += peer.readAllStandardOutput();
    peer.waitForFinished(-1);
    text += peer.readAllStandardOutput();
    return peer.exitStatus() == QProcess::NormalExit && text.count('\n') == kRecords + 1;
}

void Read_Dbfdump(benchmark::State& state)
{
    const QString program = dbfdumpPath();
    if (program.isEmpty()) {
        state.SkipWithError("dbfdump is not installed (Debian package shapelib): this peer is skipped");
        return;  // a skipped benchmark need not run its loop
    }
    const QString path = benchFile().path;
    if (!dbfdumpReadsAll(program, path)) {
        state.SkipWithError("dbfdump did not read every record of the file");
        return;  // a skipped benchmark need not run its loop
    }
    for (auto _ : state) {
        QProcess peer;
        peer.setStandardOutputFile(QProcess::nullDevice());
        peer.start(program, {path});
        peer.waitForFinished(-1);
        if (peer.exitStatus() != QProcess::NormalExit)
            state.SkipWithError("dbfdump stopped abnormally");
    }
}

BENCHMARK(Read_PythonDbf)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(Read_Dbfdump)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(Read_DbfTable)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWithRatios(argc, argv, {{"Read_DbfTable", "Read_PythonDbf"}, {"Read_DbfTable", "Read_Dbfdump"}});
}

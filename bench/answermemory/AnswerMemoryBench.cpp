// What a large answer of the Department costs in memory: the full reference update of the program
// against the stand-in on loopback, with one answer made large, and the peak resident size the
// update adds over the size of that answer. Two shapes of answer: one padded with a large
// element the reading passes over, and the medicines reference grown to the size in records.
// Each case runs in a process of its own, so that no case inherits another's freed memory.
//
//   bench_answermemory [--mb N]...     every case at each size (default: 200 and 500 padded, 200 in records)
//   bench_answermemory --case padded|records --mb N   one case, in this process

#include "DemoSeeder.h"
#include "PublishFile.h"
#include "core/SchemaInstaller.h"
#include "db/Database.h"
#include "db/EngineShutdown.h"
#include "db/Numeric.h"
#include "db/Statement.h"
#include "exchange/HttpTransport.h"
#include "exchange/ServiceCall.h"
#include "exchange/SoapEnvelope.h"
#include "support/BenchDepartment.h"
#include "support/HeadlessProgram.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;
// A medicine of the benchmark's publication takes about this much of the answer.
constexpr qint64 kBytesPerMedicine = 430;

qint64 statusValue(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(qstrlen(name)).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The demo institution's database pointing at the stand-in, allowing answers of `limitMb`.
QString demoDatabase(const QTemporaryDir& dir, const QString& serviceUrl, qint64 limitMb)
{
    const QString path = dir.filePath(QStringLiteral("memory.fdb"));
    core::createDatabaseFromSchema(path);
    db::Database database;
    db::Database::Params params;
    params.path = path;
    database.connect(params);
    admin::DemoSeeder::Options options;
    options.serviceUrl = serviceUrl;
    admin::DemoSeeder(database, admin::readPublishFile(QStringLiteral(PARVENOX_DEMO_PUBLISH_FILE)), options).run();
    db::Statement(database, QStringLiteral("update or insert into SPARAMS (FIDENT, FVALUE) values ('ServiceAnswerMaxMB', :V) "
                                           "matching (FIDENT)"))
        .bind(QStringLiteral("V"), QString::number(limitMb))
        .execute();
    database.transaction().commit();
    database.disconnect();
    return path;
}

// The size of the method's answer as the stand-in sends it now.
qint64 answerSize(const QString& url, const QString& method, qint64 limitMb)
{
    exchange::HttpTransport transport;
    exchange::TransportSettings settings;
    settings.url = url;
    settings.maxResponseBytes = limitMb * kMegabyte;
    transport.setSettings(settings);
    return transport
        .postUtf8(exchange::soapAction(method),
                  exchange::buildEnvelope(method, exchange::credentials(QStringLiteral("0101001"), QStringLiteral("demo-pass"))))
        .size();
}

int runCase(const QString& shape, qint64 megabytes)
{
    const bool records = shape == u"records";
    const qint64 limitMb = megabytes * 2 + 16;
    const int medicines = records ? int(megabytes * kMegabyte / kBytesPerMedicine) : 2000;
    bench::BenchDepartment department(bench::largePublication(medicines, 100));
    const QString method = records ? QStringLiteral("GetSP_Req") : QStringLiteral("GetSP_ReqGroup");
    if (!records)
        department.operate({QStringLiteral("switch"), QStringLiteral("--pad"), QStringLiteral("%1=%2").arg(method).arg(megabytes * kMegabyte)});
    QTemporaryDir dir;
    const QString path = demoDatabase(dir, department.url(), limitMb);
    const qint64 answer = answerSize(department.url(), method, limitMb);

    bench::HeadlessProgram program(path);
    malloc_trim(0);
    if (!resetPeak())
        throw std::runtime_error("the kernel does not reset the peak resident size");
    const qint64 before = statusValue("VmRSS:");
    const bool done = program.updateReferences();
    const qint64 peak = statusValue("VmHWM:");
    if (!done)
        throw std::runtime_error("the update failed: " + program.failure().toStdString());
    const double ratio = double(peak - before) / double(answer);
    std::printf("%-8s %6lld MB  answer %8.1f MB  resident before %7.1f MB  peak %8.1f MB  added %8.1f MB  added/answer %.2f\n",
                qPrintable(shape), static_cast<long long>(megabytes), double(answer) / kMegabyte, double(before) / kMegabyte,
                double(peak) / kMegabyte, double(peak - before) / kMegabyte, ratio);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const db::EngineShutdown engineShutdown;  // destroyed last: the engine ends before the statics
    QCoreApplication app(argc, argv);
    db::registerNumericType();
    QStringList arguments = app.arguments().mid(1);
    std::optional<QString> shape;
    QList<qint64> sizes;
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"--case")
            shape = arguments[i + 1];
        else if (arguments[i] == u"--mb")
            sizes.append(arguments[i + 1].toLongLong());
    }
    try {
        if (shape)
            return runCase(*shape, sizes.value(0, 200));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    const QList<std::pair<QString, qint64>> cases =
        sizes.isEmpty() ? QList<std::pair<QString, qint64>>{{QStringLiteral("padded"), 200}, {QStringLiteral("padded"), 500},
                                                            {QStringLiteral("records"), 200}}
                        : [&] {
                              QList<std::pair<QString, qint64>> chosen;
                              for (const qint64 size : sizes)
                                  chosen << std::pair{QStringLiteral("padded"), size} << std::pair{QStringLiteral("records"), size};
                              return chosen;
                          }();
    std::printf("The full reference update with one large answer: resident memory added during the update over the answer's size\n");
    std::fflush(stdout);
    int failures = 0;
    for (const auto& [caseShape, size] : cases) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--case"), caseShape, QStringLiteral("--mb"), QString::number(size)});
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}

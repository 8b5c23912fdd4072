// The register upload at the scale of a large institution: the demo at --scale 100
// (PARVENOX_BENCH_SCALE), about 100 000 persons with their categories, presences and schemes,
// sent in batches of 500 to the Department's stand-in on loopback through our upload (records
// written field by field, the document zipped in a private folder, Base64, SendWREG, the
// answer read, every row marked and a journal line per batch), set against the floor of the
// same work: the same rows selected bare, written as the same XML, zipped, Base64-encoded and
// posted, with nothing read back or marked. Before each run every row is made unsent again.
//
// The peak resident size is printed with each run: it stays at about one batch, whatever the
// register holds.

#include "core/RunState.h"
#include "core/SettingKeys.h"
#include "core/SettingsList.h"
#include "db/Database.h"
#include "db/Numeric.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "exchange/HttpTransport.h"
#include "exchange/RegisterUpload.h"
#include "exchange/RegisterUploadTables.h"
#include "exchange/SendWregMessage.h"
#include "exchange/SoapEnvelope.h"
#include "exchange/TransportPreparation.h"
#include "files/zip/ZipWriter.h"
#include "support/DemoDatabase.h"
#include "support/DepartmentService.h"
#include "support/RatioReporter.h"
#include "support/ScriptedPrompts.h"
#include "db/EngineShutdown.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <memory>

namespace {

constexpr int kBatch = 500;
const QString kInstitution = QStringLiteral("0101001");  // the demo institution

struct Setup {
    // Started before the database is opened: a process started later would inherit the
    // embedded engine's lock on the open file.
    testsupport::DepartmentService service;
    db::Database database;
    core::RunState state;
    core::SettingsList settings;
    testsupport::ScriptedPrompts prompts;
    exchange::HttpTransport transport;

    Setup()
    {
        db::Database::Params params;
        params.path = bench::demoDatabase(QStringLiteral("parvenox-registerupload-bench"));
        database.connect(params);
        database.transaction().start();
        state.userName = QStringLiteral("admin");
        state.institutionId = kInstitution;
        settings.setValue(core::setting::kServicePassword, QStringLiteral("demo-pass"));
        settings.setValue(exchange::kServiceAddressKey, service.url());
        exchange::prepareTransport(transport, settings, exchange::kNoServiceAddress);
    }
};

Setup& setup()
{
    static Setup instance;
    return instance;
}

// Every row of the institution waits to be sent again.
void makeUnsent()
{
    db::Database& database = setup().database;
    for (const char* table : {"WREG_PEOPLE", "WREG_PEOPLECATL", "WREG_PEOPLEREG"})
        db::Statement(database, QStringLiteral("update %1 set STATUS=0 where STATUS<>0").arg(QLatin1String(table))).execute();
    db::Statement(database, QStringLiteral("update WREG_LS set STATUS=0, STATUS_TEXT=0 where STATUS<>0 or STATUS_TEXT<>0"))
        .execute();
    database.transaction().commitRetaining();
}

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_RegisterUpload(benchmark::State& state)
{
    int parts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        makeUnsent();
        state.ResumeTiming();
        exchange::RegisterUpload upload({setup().database, setup().state, setup().settings, setup().prompts},
                                        setup().transport);
        exchange::RegisterUploadOptions options;
        options.batchSize = kBatch;
        parts = static_cast<int>(upload.run(options).parts.size());
    }
    state.counters["parts"] = parts;
    state.counters["peak_rss_mb"] = peakResidentMegabytes();
}

// ---- the floor: the same rows, the same document, nothing read back or marked ---------------

class BarePoster {
public:
    BarePoster() : m_xml(m_dir.filePath(QStringLiteral("attach.xml"))), m_zip(m_dir.filePath(QStringLiteral("attach.zip"))) {}

    void send(const QByteArray& document)
    {
        QFile file(m_xml);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(document);
        file.close();
        files::ZipWriter writer;
        writer.setCompression(0, 9);
        writer.create(m_zip, m_dir.path());
        writer.addFile(m_xml);
        writer.close();
        QFile archive(m_zip);
        archive.open(QIODevice::ReadOnly);
        setup().transport.post(exchange::soapAction(QStringLiteral("SendWREG")),
                               exchange::buildSendWregEnvelope(kInstitution, QStringLiteral("demo-pass"), archive.readAll()));
        ++m_parts;
    }
    int parts() const { return m_parts; }

private:
    QTemporaryDir m_dir;
    QString m_xml;
    QString m_zip;
    int m_parts = 0;
};

QByteArray documentHead()
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n\t<soap:Body>";
}

void sendBare(BarePoster& poster, const exchange::RegisterUploadTable& table, const QString& sql)
{
    QStringList names;
    for (const exchange::PayloadField& field : table.fields)
        names << field.name;
    db::Statement rows(setup().database, sql);
    rows.setText(QStringLiteral("LPU_ID"), kInstitution);
    rows.openCursor();
    QByteArray document = documentHead();
    const QByteArray name = table.name.toUtf8();
    int records = 0;
    while (rows.next()) {
        document += "\r\n\t\t<" + name + '>';
        int column = 0;
        for (const QString& field : names) {
            const QByteArray tag = field.toUtf8();
            QString value;
            if (field == QLatin1String("LPU_ID")) {
                value = kInstitution;
            } else {
                const QVariant& cell = rows.value(column++);
                value = cell.isNull() ? QStringLiteral("=null=") : exchange::xmlEscape(cell.toString());
            }
            document += "\r\n\t\t\t<" + tag + '>' + value.toUtf8() + "</" + tag + '>';
        }
        document += "\r\n\t\t</" + name + '>';
        if (++records == kBatch) {
            poster.send(document + "\r\n\t</soap:Body>\r\n</soap:Envelope>");
            document = documentHead();
            records = 0;
        }
    }
    rows.closeCursor();
    if (records > 0)
        poster.send(document + "\r\n\t</soap:Body>\r\n</soap:Envelope>");
}

void BM_BareSelectAndPost(benchmark::State& state)
{
    int parts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        makeUnsent();
        state.ResumeTiming();
        BarePoster poster;
        sendBare(poster, exchange::peopleUploadTable(), exchange::unsentRowsSql(exchange::peopleUploadTable()));
        sendBare(poster, exchange::categoriesUploadTable(), exchange::unsentRowsSql(exchange::categoriesUploadTable()));
        sendBare(poster, exchange::presencesUploadTable(), exchange::unsentRowsSql(exchange::presencesUploadTable()));
        const exchange::RegisterUploadTable schemes = exchange::schemesUploadTable(true, true);
        sendBare(poster, schemes, exchange::unsentRowsSql(schemes, true, true));
        parts = poster.parts();
    }
    state.counters["parts"] = parts;
}

BENCHMARK(BM_BareSelectAndPost)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RegisterUpload)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    const db::EngineShutdown engineShutdown;  // destroyed last: the engine ends before the statics
    QCoreApplication application(argc, argv);
    db::registerNumericType();
    setup();  // the stand-in and the database before anything is timed
    return bench::runWithRatios(argc, argv, {{"BM_RegisterUpload", "BM_BareSelectAndPost"}});
}

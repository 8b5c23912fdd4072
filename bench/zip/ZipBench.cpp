// Packs the same ~200 MB of documents (text and incompressible scans, large and small files)
// with our zip writer at level 9 and with Info-ZIP's `zip -9`, and prints our time and our
// archive's size, each divided by zip's.

#include "files/zip/ZipWriter.h"
#include "support/RatioReporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Text as reports and letters have it: a vocabulary of a few hundred word forms with skewed
// frequencies, numbers, line breaks.
class TextMaker {
public:
    TextMaker() : m_generator(11)
    {
        static const char* const stems[] = {"заявк", "препарат", "льготник", "регистр", "количеств", "источник",
                                            "период", "верси", "отделени", "учреждени", "лекарств", "рецепт",
                                            "диагноз", "категори", "схем", "лечени", "дозировк", "упаковк",
                                            "medicine", "request", "summary", "department", "register", "total"};
        static const char* const endings[] = {"а", "ы", "е", "у", "ой", "ам", "ами", "ах", "ов", "", "ия", "ий"};
        for (const char* stem : stems) {
            for (const char* ending : endings)
                m_words.push_back(QByteArray(stem) + ending);
        }
    }

    QByteArray make(qint64 size)
    {
        QByteArray text;
        text.reserve(size + 64);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        int inLine = 0;
        while (text.size() < size) {
            // Squaring the uniform value favours the first words, as real texts favour a few.
            const double u = unit(m_generator);
            text += m_words[static_cast<std::size_t>(u * u * static_cast<double>(m_words.size()))];
            if (m_generator() % 5 == 0)
                text += ' ' + QByteArray::number(m_generator() % 100000);
            if (++inLine == 12) {
                text += "\r\n";
                inLine = 0;
            } else {
                text += ' ';
            }
        }
        text.truncate(size);
        return text;
    }

private:
    std::mt19937 m_generator;
    std::vector<QByteArray> m_words;
};

QByteArray incompressible(qint64 size, std::mt19937_64& generator)
{
    QByteArray bytes(size, Qt::Uninitialized);
    auto* words = reinterpret_cast<quint64*>(bytes.data());
    for (qint64 i = 0; i < size / 8; ++i)
        words[i] = generator();
    return bytes;
}

struct DataSet {
    QTemporaryDir dir;
    QString source;
    QStringList files;  // relative to `source`
    qint64 totalBytes = 0;
    QString ourArchive;
    QString peerArchive;

    DataSet()
    {
        source = dir.filePath(QStringLiteral("data"));
        ourArchive = dir.filePath(QStringLiteral("ours.zip"));
        peerArchive = dir.filePath(QStringLiteral("peer.zip"));
        TextMaker text;
        std::mt19937_64 random(5);
        // About 100 MB of text in 20 documents of 1 to 9 MiB, as much of scans in 14 files of 2
        // to 13 MiB, and 400 small notes and pictures of 4 to 99 KiB.
        for (int i = 0; i < 20; ++i)
            add(QStringLiteral("docs/report%1.txt").arg(i), text.make((1 + (i * 7) % 9) * kMiB));
        for (int i = 0; i < 14; ++i)
            add(QStringLiteral("scans/scan%1.jpg").arg(i), incompressible((2 + (i * 5) % 12) * kMiB, random));
        for (int i = 0; i < 400; ++i) {
            const qint64 size = (4 + (i * 37) % 96) * 1024;
            if (i % 2 == 0)
                add(QStringLiteral("notes/note%1.txt").arg(i), text.make(size));
            else
                add(QStringLiteral("notes/pic%1.png").arg(i), incompressible(size, random));
        }
        std::printf("data set: %d files, %.1f MB\n", static_cast<int>(files.size()),
                    static_cast<double>(totalBytes) / 1e6);
    }

    void add(const QString& relative, const QByteArray& data)
    {
        const QString path = source + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        files << relative;
        totalBytes += data.size();
    }
};

// Processor time (user and system) used so far by this process or by its finished children.
// The machine is shared, so besides the wall-clock ratio the work itself is compared.
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double g_ourCpu = 0;
double g_peerCpu = 0;

DataSet& dataSet()
{
    static DataSet instance;
    return instance;
}

void packOurs()
{
    DataSet& data = dataSet();
    files::ZipWriter writer;
    writer.setCompression(0, 9);
    writer.create(data.ourArchive, data.source);
    for (const QString& file : data.files)
        writer.addFile(data.source + u'/' + file);
    writer.close();
}

bool packPeer()
{
    DataSet& data = dataSet();
    QProcess zip;
    zip.setWorkingDirectory(data.source);
    // -D: no entries for the folders, as ours has none; the list comes on standard input.
    zip.start(QStringLiteral("zip"), {QStringLiteral("-9"), QStringLiteral("-q"), QStringLiteral("-D"),
                                      data.peerArchive, QStringLiteral("-@")});
    zip.write(data.files.join(u'\n').toUtf8() + '\n');
    zip.closeWriteChannel();
    return zip.waitForFinished(-1) && zip.exitStatus() == QProcess::NormalExit && zip.exitCode() == 0;
}

void Pack_OurWriter(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(dataSet().ourArchive);
        state.ResumeTiming();
        const double before = cpuSeconds(RUSAGE_SELF);
        packOurs();
        g_ourCpu += cpuSeconds(RUSAGE_SELF) - before;
    }
    state.SetBytesProcessed(state.iterations() * dataSet().totalBytes);
}

void Pack_InfoZip(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // zip would otherwise update the archive of the previous run.
        QFile::remove(dataSet().peerArchive);
        state.ResumeTiming();
        const double before = cpuSeconds(RUSAGE_CHILDREN);
        if (!packPeer())
            state.SkipWithError("zip -9 failed");
        g_peerCpu += cpuSeconds(RUSAGE_CHILDREN) - before;
    }
    state.SetBytesProcessed(state.iterations() * dataSet().totalBytes);
}

BENCHMARK(Pack_InfoZip)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Pack_OurWriter)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    dataSet();
    const int result = bench::runWithRatios(argc, argv, {{"Pack_OurWriter", "Pack_InfoZip"}});
    const qint64 ours = QFileInfo(dataSet().ourArchive).size();
    const qint64 peer = QFileInfo(dataSet().peerArchive).size();
    if (ours > 0 && peer > 0) {
        std::printf("archive sizes: ours %lld, zip -9 %lld bytes\n", static_cast<long long>(ours),
                    static_cast<long long>(peer));
        std::printf("SIZE RATIO Pack_OurWriter / Pack_InfoZip = %.4f\n",
                    static_cast<double>(ours) / static_cast<double>(peer));
    }
    if (g_ourCpu > 0 && g_peerCpu > 0) {
        std::printf("processor time: ours %.1f s, zip -9 %.1f s\n", g_ourCpu, g_peerCpu);
        std::printf("CPU RATIO Pack_OurWriter / Pack_InfoZip = %.2f\n", g_ourCpu / g_peerCpu);
    }
    return result;
}

/*
 * Gives the zip tests readers that do not share the writer's code: external programs, libzip, and
 * a byte-level walk of the records. Cursor reads little-endian numbers and slices from a borrowed
 * buffer, and fails the current test instead of reading past it. parseRaw takes the end record
 * from the last 22 bytes and follows its central-directory offset. For each central header it
 * reads the fields, then has readLocal read the local header and compressed data that header
 * points to. Data makers and rawDeflate build inputs, and the two readersAccept functions combine
 * `unzip -t` with libzip.
 */
#include "ZipReaders.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <zip.h>
#include <zlib.h>

#include <memory>
#include <random>

namespace ziptest {
namespace {

// Closes through zip_discard, so a read-only archive is never written back.
struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Keeps a reference to the bytes, so the QByteArray must outlive the cursor.
class Cursor {
public:
    Cursor(const QByteArray& bytes, qint64 position) : m_bytes(bytes), m_position(position) {}

    quint16 u16() { return static_cast<quint16>(number(2)); }
    quint32 u32() { return static_cast<quint32>(number(4)); }
    QByteArray bytes(qint64 count)
    {
        // A refused read returns an empty array and leaves the position unchanged.
        if (!fits(count))
            return {};
        const QByteArray result = m_bytes.mid(m_position, count);
        m_position += count;
        return result;
    }
    qint64 position() const { return m_position; }

private:
    bool fits(qint64 count)
    {
        // The `>= 0` check catches a negative start, such as the end-record position of a file
        // shorter than 22 bytes.
        const bool inside = m_position >= 0 && m_position + count <= m_bytes.size();
        EXPECT_TRUE(inside) << "record runs past the archive at " << m_position;
        return inside;
    }
    quint64 number(int width)
    {
        if (!fits(width))
            return 0;
        quint64 value = 0;
        // Little-endian: bytes 01 02 build 0x0201, which is 513.
        for (int i = width - 1; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(m_bytes[m_position + i]);
        m_position += width;
        return value;
    }

    const QByteArray& m_bytes;
    qint64 m_position;
};

// Reads the local header fields in file order from the offset the central header gives. The name
// length is used but not stored.
void readLocal(const QByteArray& archive, RawEntry& entry)
{
    Cursor local(archive, entry.localOffset);
    entry.localSignature = local.u32();
    entry.localNeeded = local.u16();
    entry.localFlags = local.u16();
    entry.localMethod = local.u16();
    entry.localDateTime = local.u32();
    entry.localCrc = local.u32();
    entry.localCompressed = local.u32();
    entry.localSize = local.u32();
    const quint16 nameLength = local.u16();
    entry.localExtra = local.u16();
    entry.localName = local.bytes(nameLength);
    // The extra field is skipped only; its length stays in `localExtra` for comparison with the
    // central header.
    local.bytes(entry.localExtra);
    // The data length comes from the local header, so a local size of 0 yields empty
    // compressedData.
    entry.compressedData = local.bytes(entry.localCompressed);
}

}  // namespace

// Waits up to 120 s. Output holds stdout and stderr together, and exitCode stays -1 on a timeout
// or a crash.
ProcessResult runProgram(const QString& program, const QStringList& arguments, bool utf8Locale)
{
    QProcess process;
    if (utf8Locale) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(environment);
    }
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ProcessResult result;
    if (!process.waitForFinished(120000)) {
        result.output = program + QStringLiteral(" did not finish: ") + process.errorString();
        return result;
    }
    // Output is decoded in the local 8-bit encoding, which is why `utf8Locale` matters for names.
    result.output = QString::fromLocal8Bit(process.readAll());
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

std::vector<LibzipEntry> readWithLibzip(const QString& archive, QString* error, bool checkConsistency)
{
    int code = 0;
    const QByteArray path = QFile::encodeName(archive);
    const int flags = ZIP_RDONLY | (checkConsistency ? ZIP_CHECKCONS : 0);
    std::unique_ptr<zip_t, ZipDiscard> zip(zip_open(path.constData(), flags, &code));
    if (!zip) {
        zip_error_t details;
        zip_error_init_with_code(&details, code);
        *error = QStringLiteral("libzip %1: ").arg(code) + QString::fromUtf8(zip_error_strerror(&details));
        zip_error_fini(&details);
        return {};
    }
    std::vector<LibzipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        std::unique_ptr<zip_file_t, ZipFileClose> file(zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(i), 0));
        // ZIP_FL_ENC_RAW gives the name bytes as stored, without conversion.
        if (!file || zip_stat_index(zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &stat) != 0) {
            *error = QStringLiteral("libzip: entry %1: %2").arg(i).arg(QString::fromUtf8(zip_strerror(zip.get())));
            return {};
        }
        LibzipEntry entry;
        entry.rawName = QByteArray(stat.name);
        entry.crc = stat.crc;
        entry.compressedSize = stat.comp_size;
        entry.data.resize(static_cast<qsizetype>(stat.size));
        // Reading to the end makes libzip check the CRC.
        const zip_int64_t read = zip_fread(file.get(), entry.data.data(), stat.size);
        char extra;
        // The one-byte read after the data must return 0, which proves the entry ends at its
        // recorded size. Any failure discards the entries already read.
        if (read != static_cast<zip_int64_t>(stat.size) || zip_fread(file.get(), &extra, 1) != 0) {
            *error = QStringLiteral("libzip: reading entry %1: %2")
                         .arg(i)
                         .arg(QString::fromUtf8(zip_file_strerror(file.get())));
            return {};
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

RawArchive parseRaw(const QByteArray& archive)
{
    RawArchive raw;
    // The end record is taken as the file's last 22 bytes, which holds only while the archive
    // comment is empty.
    raw.endPosition = archive.size() - 22;
    Cursor end(archive, raw.endPosition);
    raw.endSignature = end.u32();
    raw.thisDisk = end.u16();
    raw.centralDisk = end.u16();
    raw.entriesOnDisk = end.u16();
    raw.entriesTotal = end.u16();
    raw.centralSize = end.u32();
    raw.centralOffset = end.u32();
    raw.commentLength = end.u16();

    Cursor central(archive, raw.centralOffset);
    // The entry count comes from the end record's total, not from the directory size.
    for (int i = 0; i < raw.entriesTotal; ++i) {
        RawEntry entry;
        entry.centralSignature = central.u32();
        entry.madeBy = central.u16();
        entry.centralNeeded = central.u16();
        entry.centralFlags = central.u16();
        entry.centralMethod = central.u16();
        entry.centralDateTime = central.u32();
        entry.centralCrc = central.u32();
        entry.centralCompressed = central.u32();
        entry.centralSize = central.u32();
        const quint16 nameLength = central.u16();
        entry.centralExtra = central.u16();
        entry.comment = central.u16();
        entry.diskStart = central.u16();
        entry.internalAttributes = central.u16();
        entry.externalAttributes = central.u32();
        entry.localOffset = central.u32();
        entry.centralName = central.bytes(nameLength);
        // `comment` holds the comment's length, so this skips the extra field and the comment
        // together.
        central.bytes(entry.centralExtra + entry.comment);
        // readLocal uses its own cursor, so the central cursor keeps its place for the next
        // header.
        readLocal(archive, entry);
        raw.entries.push_back(std::move(entry));
    }
    // After the last header the directory must end exactly where the end record starts, with no
    // gap or overlap.
    EXPECT_EQ(central.position(), raw.endPosition) << "the central directory does not end at the end record";
    return raw;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // On failure, the test is marked failed but goes on, and the unopened file reads as empty.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // An ASSERT here returns from this function only; the calling test continues.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(data), data.size());
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    // A fixed seed gives the same bytes on every run; each byte is the low 8 bits of one generator
    // output.
    std::mt19937 generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(generator() & 0xFF);
    return bytes;
}

QByteArray sampleText(qsizetype size)
{
    static const char* const words[] = {"заявка ", "препарат ", "льготник ", "регистр ", "количество ",
                                        "источник ", "период ", "версия ", "отделение ", "\r\n"};
    // The fixed seed 7 makes the text the same on every run. The extra 32 bytes cover one
    // overshoot: "количество " is 21 UTF-8 bytes, plus up to 3 digits and a space, makes 25.
    std::mt19937 generator(7);
    QByteArray text;
    text.reserve(size + 32);
    while (text.size() < size) {
        text += words[generator() % 10];
        text += QByteArray::number(generator() % 1000);
        text += ' ';
    }
    text.truncate(size);
    return text;
}

QByteArray rawDeflate(const QByteArray& data, int level, int strategy)
{
    z_stream stream{};
    // windowBits -15 gives a raw stream with no zlib header or trailer, as zip entries store it.
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
    // deflateBound sizes the buffer so a single Z_FINISH call can finish; the buffer is then cut
    // to total_out.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.truncate(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

::testing::AssertionResult readersAccept(const QString& archive)
{
    // `unzip -t` decompresses and checks every entry; libzip then reads with the consistency
    // check, its default.
    const ProcessResult tested = runProgram(QStringLiteral("unzip"), {QStringLiteral("-t"), archive});
    if (tested.exitCode != 0)
        return ::testing::AssertionFailure() << "unzip -t: " << tested.output.toStdString();
    QString error;
    readWithLibzip(archive, &error);
    if (!error.isEmpty())
        return ::testing::AssertionFailure() << error.toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult readersAcceptDuplicateNames(const QString& archive)
{
    const ProcessResult tested = runProgram(QStringLiteral("unzip"), {QStringLiteral("-t"), archive});
    if (tested.exitCode != 0)
        return ::testing::AssertionFailure() << "unzip -t: " << tested.output.toStdString();
    QString error;
    readWithLibzip(archive, &error, true);
    // With the check on, opening must fail as ZIP_ER_EXISTS and with no other error.
    if (!error.startsWith(QStringLiteral("libzip %1:").arg(ZIP_ER_EXISTS)))
        return ::testing::AssertionFailure() << "libzip with ZIP_CHECKCONS: " << error.toStdString();
    error.clear();
    // Without the check, every entry must read through to its end, so each entry's CRC is still
    // checked.
    readWithLibzip(archive, &error, false);
    if (!error.isEmpty())
        return ::testing::AssertionFailure() << error.toStdString();
    return ::testing::AssertionSuccess();
}

}  // namespace ziptest

/*
 * Packs files with files::ZipWriter into a fresh folder per test and checks the written bytes
 * three ways: against a field-by-field parse of the archive, against zlib's raw deflate of the
 * same data, and against outside readers. Each test keeps one call order: setCompression where
 * wanted, create with the archive path and the base folder, addFile or addFileCopy for each entry,
 * then close. The central directory and end record appear only at close. Entry names are relative
 * to the base folder, use backslashes and are encoded in code page 866. The parameterized suite
 * maps the writer's strategy and level numbers to zlib's.
 */
#include "ZipReaders.h"
#include "ZipTestFolder.h"

#include "files/zip/ZipWriteError.h"
#include "files/zip/ZipWriter.h"
#include "support/CaseName.h"
#include "text/Codepage.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <zlib.h>

namespace {

using ziptest::parseRaw;
using ziptest::readAll;
using ziptest::readersAccept;
using ziptest::writeFile;

// The MS-DOS packing of a local date and time, written out field by field.
quint32 dosStamp(int year, int month, int day, int hour, int minute, int second)
{
    // The year counts from 1980 in bits 9-15, the month sits in bits 5-8 and the day in bits 0-4;
    // 2024-03-15 gives (44<<9)|(3<<5)|15 = 22639.
    const quint32 date = static_cast<quint32>(((year - 1980) << 9) | (month << 5) | day);
    // Seconds are kept in two-second steps, so an odd second rounds down; 13:45:30 gives
    // (13<<11)|(45<<5)|15 = 28079.
    const quint32 time = static_cast<quint32>((hour << 11) | (minute << 5) | (second / 2));
    // The header's time field comes before its date field, so read as one little-endian 32-bit
    // value the date takes the high half.
    return (date << 16) | time;
}

using ZipWriterTest = ziptest::ZipTestFolder;

// Checks every header field of a two-entry archive packed at level 9: a text file with a set
// modification time, and a read-only binary file.
TEST_F(ZipWriterTest, TwoEntriesHaveTheExactLayout)
{
    const QByteArray text = ziptest::sampleText(300000);
    const QByteArray binary = ziptest::randomBytes(200000, 1);
    const QString textPath = makeFile(QStringLiteral("report.txt"), text);
    const QString binaryPath = makeFile(QStringLiteral("scan.bin"), binary);
    {
        QFile file(textPath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Only the text entry's stamp is compared below, against dosStamp of this same local time.
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 3, 15), QTime(13, 45, 30)), QFileDevice::FileModificationTime));
    }
    // Leaving only the owner's read right is expected to show as the read-only bit 0x01 next to
    // the archive bit 0x20.
    ASSERT_TRUE(QFile::setPermissions(binaryPath, QFileDevice::ReadOwner));

    std::vector<std::pair<qint64, qint64>> progress;
    files::ZipWriter writer;
    writer.setCompression(0, 9);
    writer.create(archive(), base());
    writer.addFile(textPath, [&progress](qint64 done, qint64 total) { progress.emplace_back(done, total); });
    writer.addFile(binaryPath);
    // The central directory is written only by close, so this size is where it must begin.
    const qint64 sizeBeforeClose = QFileInfo(archive()).size();
    writer.close();
    EXPECT_FALSE(writer.isOpen());

    ASSERT_FALSE(progress.empty());
    // The 300000-byte text must be reported in more than one step, and the last call must report
    // every byte done.
    EXPECT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.back(), std::make_pair(qint64(text.size()), qint64(text.size())));

    const QByteArray bytes = readAll(archive());
    const ziptest::RawArchive raw = parseRaw(bytes);
    // One disk, two entries and no comment, so the end record's 22 fixed bytes end the file.
    EXPECT_EQ(raw.endSignature, 0x06054B50u);
    EXPECT_EQ(raw.thisDisk, 0);
    EXPECT_EQ(raw.centralDisk, 0);
    EXPECT_EQ(raw.entriesOnDisk, 2);
    EXPECT_EQ(raw.entriesTotal, 2);
    EXPECT_EQ(raw.centralOffset, sizeBeforeClose);
    EXPECT_EQ(raw.centralSize, raw.endPosition - raw.centralOffset);
    EXPECT_EQ(raw.commentLength, 0);
    EXPECT_EQ(raw.endPosition + 22, bytes.size());
    ASSERT_EQ(raw.entries.size(), 2u);

    const QByteArray sources[] = {text, binary};
    const char* names[] = {"report.txt", "scan.bin"};
    // 0x20 is the archive bit; the read-only scan.bin adds 0x01.
    const quint32 attributes[] = {0x20, 0x21};
    quint32 nextOffset = 0;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        const ziptest::RawEntry& e = raw.entries[static_cast<std::size_t>(i)];
        EXPECT_EQ(e.centralSignature, 0x02014B50u);
        // Version 2.0 made by and needed, and method 8 (deflate); the writer sets flag value 2 at
        // every level, as the parameterized suite also checks.
        EXPECT_EQ(e.madeBy, 20);
        EXPECT_EQ(e.centralNeeded, 20);
        EXPECT_EQ(e.centralFlags, 2);
        EXPECT_EQ(e.centralMethod, 8);
        EXPECT_EQ(e.centralCrc, crc32(0, reinterpret_cast<const Bytef*>(sources[i].constData()), sources[i].size()));
        EXPECT_EQ(e.centralSize, sources[i].size());
        // The sum checks four fields at once: no extra field, comment, disk number or internal
        // attributes.
        EXPECT_EQ(e.centralExtra + e.comment + e.diskStart + e.internalAttributes, 0);
        EXPECT_EQ(e.externalAttributes, attributes[i]);
        EXPECT_EQ(e.localOffset, nextOffset);
        EXPECT_EQ(e.centralName, QByteArray(names[i]));

        EXPECT_EQ(e.localSignature, 0x04034B50u);
        EXPECT_EQ(e.localNeeded, 20);
        EXPECT_EQ(e.localFlags, 2);
        EXPECT_EQ(e.localMethod, 8);
        // The local header repeats the central values, so no data descriptor follows the data.
        EXPECT_EQ(e.localDateTime, e.centralDateTime);
        EXPECT_EQ(e.localCrc, e.centralCrc);
        EXPECT_EQ(e.localCompressed, e.centralCompressed);
        EXPECT_EQ(e.localSize, e.centralSize);
        EXPECT_EQ(e.localExtra, 0);
        EXPECT_EQ(e.localName, e.centralName);
        EXPECT_EQ(e.compressedData, ziptest::rawDeflate(sources[i], 9, Z_DEFAULT_STRATEGY));
        // Each local record is a 30-byte fixed header, the name and the compressed data, with no
        // extra field; the records of both entries must end exactly where the central directory
        // starts.
        nextOffset = e.localOffset + 30 + static_cast<quint32>(e.localName.size()) + e.localCompressed;
    }
    EXPECT_EQ(nextOffset, raw.centralOffset);
    EXPECT_EQ(raw.entries[0].centralDateTime, dosStamp(2024, 3, 15, 13, 45, 30));

    EXPECT_TRUE(readersAccept(archive()));
    QString error;
    const auto read = ziptest::readWithLibzip(archive(), &error);
    ASSERT_EQ(read.size(), 2u) << error.toStdString();
    EXPECT_EQ(read[0].data, text);
    EXPECT_EQ(read[1].data, binary);
}

// An empty file is still deflated: the stream holds a final empty block, so its compressed size is
// above zero while its size and CRC are 0.
TEST_F(ZipWriterTest, EmptyFileGetsAShortValidStream)
{
    const QString path = makeFile(QStringLiteral("empty.txt"), {});
    files::ZipWriter writer;
    writer.setCompression(0, 9);
    writer.create(archive(), base());
    writer.addFile(path);
    writer.close();

    const ziptest::RawArchive raw = parseRaw(readAll(archive()));
    ASSERT_EQ(raw.entries.size(), 1u);
    EXPECT_EQ(raw.entries[0].centralSize, 0u);
    EXPECT_EQ(raw.entries[0].centralCrc, 0u);
    EXPECT_GT(raw.entries[0].centralCompressed, 0u);
    EXPECT_EQ(raw.entries[0].compressedData, ziptest::rawDeflate({}, 9, Z_DEFAULT_STRATEGY));
    EXPECT_TRUE(readersAccept(archive()));
}

// A Cyrillic name in a subfolder must round-trip through a reader told to use code page 866.
TEST_F(ZipWriterTest, CyrillicNameInSubfolderComesBackFromAnOemReader)
{
    const QString relative = QStringLiteral("Документы/Справка №1 (копия).txt");
    const QByteArray content = "справка\r\n";
    const QString path = makeFile(relative, content);
    files::ZipWriter writer;
    writer.setCompression(0, 9);
    // The base folder may be given with its trailing separator.
    writer.create(archive(), base() + u'/');
    writer.addFile(path);
    writer.close();

    const ziptest::RawArchive raw = parseRaw(readAll(archive()));
    ASSERT_EQ(raw.entries.size(), 1u);
    // The name keeps the folder below the base, with a backslash, in code page 866; encode gives
    // no value if a character has no place in that page.
    const auto expectedName = text::encode(QStringLiteral("Документы\\Справка №1 (копия).txt"), text::Codepage::Dos866);
    ASSERT_TRUE(expectedName.has_value());
    EXPECT_EQ(raw.entries[0].centralName, *expectedName);
    EXPECT_TRUE(readersAccept(archive()));

    // Extracted by libarchive's reader told that names are in code page 866.
    const QString out = m_dir.filePath(QStringLiteral("unpacked"));
    ASSERT_TRUE(QDir().mkpath(out));
    // bsdtar must rebuild the Unicode path from the 866 bytes, and the extracted content must
    // match.
    const auto unpacked = ziptest::runProgram(
        QStringLiteral("bsdtar"),
        {QStringLiteral("-x"), QStringLiteral("--options"), QStringLiteral("hdrcharset=CP866"), QStringLiteral("-f"),
         archive(), QStringLiteral("-C"), out},
        true);
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output.toStdString();
    EXPECT_EQ(readAll(out + u'/' + relative), content);
}

TEST_F(ZipWriterTest, FileOutsideTheBaseKeepsItsPathBelowTheRoot)
{
    const QString outside = m_dir.filePath(QStringLiteral("other/letter.txt"));
    QDir().mkpath(QFileInfo(outside).path());
    writeFile(outside, "письмо");
    files::ZipWriter writer;
    writer.create(archive(), base());
    writer.addFile(outside);
    writer.close();

    const ziptest::RawArchive raw = parseRaw(readAll(archive()));
    ASSERT_EQ(raw.entries.size(), 1u);
    // A file outside the base keeps its whole absolute path without the leading slash, so
    // /a/other/letter.txt would become a\other\letter.txt.
    QString expected = outside.mid(1);
    expected.replace(u'/', u'\\');
    // The temporary folder's path is not fixed, so the expected name is built with encodeLossy
    // rather than encode.
    EXPECT_EQ(raw.entries[0].centralName, text::encodeLossy(expected, text::Codepage::Dos866));
    EXPECT_TRUE(readersAccept(archive()));
}

TEST_F(ZipWriterTest, SameNameTwiceKeepsBothInOrder)
{
    const QString path = makeFile(QStringLiteral("list.txt"), "first version");
    files::ZipWriter writer;
    writer.setCompression(0, 9);
    writer.create(archive(), base());
    writer.addFile(path);
    // The file is rewritten between the two calls, so each entry must hold the content as it was
    // at its own addFile.
    writeFile(path, "second, longer version");
    writer.addFile(path);
    writer.close();

    const ziptest::RawArchive raw = parseRaw(readAll(archive()));
    ASSERT_EQ(raw.entries.size(), 2u);
    EXPECT_EQ(raw.entries[0].centralName, "list.txt");
    EXPECT_EQ(raw.entries[1].centralName, "list.txt");
    EXPECT_LT(raw.entries[0].localOffset, raw.entries[1].localOffset);
    // Two entries share one name, so the readers run in their mode that accepts duplicates.
    EXPECT_TRUE(ziptest::readersAcceptDuplicateNames(archive()));
    QString error;
    const auto read = ziptest::readWithLibzip(archive(), &error, false);
    ASSERT_EQ(read.size(), 2u) << error.toStdString();
    EXPECT_EQ(read[0].data, "first version");
    EXPECT_EQ(read[1].data, "second, longer version");
}

// A file that another program keeps open for writing is packed from a copy, under the copy's
// name; the copy goes away afterwards and the source stays.
TEST_F(ZipWriterTest, FileHeldByAnotherProcessIsPackedFromACopy)
{
    const QByteArray content = ziptest::sampleText(50000);
    const QString held = inBase(QStringLiteral("held/journal.log"));
    QDir().mkpath(QFileInfo(held).path());
    writeFile(held, content);
    QProcess holder;
    // The shell opens the file for appending on descriptor 3, prints ready, then stays alive with
    // the descriptor still open.
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 3>>\"$1\"; echo ready; exec sleep 60"),
                                        QStringLiteral("sh"), held});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    // On Linux, the /proc entry proves the descriptor is open before packing starts.
    ASSERT_TRUE(QFile::exists(QStringLiteral("/proc/%1/fd/3").arg(holder.processId())));

    const QString copy = inBase(QStringLiteral("journal (копия).log"));
    files::ZipWriter writer;
    writer.setCompression(0, 9);
    writer.create(archive(), base());
    // The entry is taken from the copy and named after it; after close the copy must be gone and
    // the held file unchanged.
    writer.addFileCopy(held, copy);
    writer.close();
    holder.kill();
    holder.waitForFinished();

    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(readAll(held), content);
    const ziptest::RawArchive raw = parseRaw(readAll(archive()));
    ASSERT_EQ(raw.entries.size(), 1u);
    EXPECT_EQ(raw.entries[0].centralName, *text::encode(QStringLiteral("journal (копия).log"), text::Codepage::Dos866));
    // The stamp expected is the held source's modification time, not the copy's.
    const QDateTime stamp = QFileInfo(held).lastModified();
    EXPECT_EQ(raw.entries[0].centralDateTime, dosStamp(stamp.date().year(), stamp.date().month(), stamp.date().day(),
                                                       stamp.time().hour(), stamp.time().minute(), stamp.time().second()));
    EXPECT_TRUE(readersAccept(archive()));
    QString error;
    const auto read = ziptest::readWithLibzip(archive(), &error);
    ASSERT_EQ(read.size(), 1u) << error.toStdString();
    EXPECT_EQ(read[0].data, content);
}

// The same file under another spelling is no copy: packing it must not delete it.
TEST_F(ZipWriterTest, CopyOntoItselfPacksAndKeepsTheFile)
{
    const QString path = makeFile(QStringLiteral("act.txt"), "акт");
    // "/./" spells the same file another way; the writer must neither delete nor replace the
    // source.
    const QString sameFile = base() + QStringLiteral("/./act.txt");
    files::ZipWriter writer;
    writer.create(archive(), base());
    writer.addFileCopy(path, sameFile);
    // The identical path must be handled the same way.
    writer.addFileCopy(path, path);
    writer.close();

    EXPECT_EQ(readAll(path), "акт");
    const ziptest::RawArchive raw = parseRaw(readAll(archive()));
    ASSERT_EQ(raw.entries.size(), 2u);
    // Both spellings must give the same normalized entry name.
    EXPECT_EQ(raw.entries[0].centralName, "act.txt");
    EXPECT_EQ(raw.entries[1].centralName, "act.txt");
    EXPECT_TRUE(ziptest::readersAcceptDuplicateNames(archive()));
}

// ---- compression settings ------------------------------------------------------------------

struct ModeCase {
    const char* name;
    int strategy;
    int level;
    int zlibLevel;
    int zlibStrategy;
};

class ZipCompressionModeTest : public ZipWriterTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ZipCompressionModeTest, EntryIsTheDeflateStreamOfTheMode)
{
    const ModeCase mode = GetParam();
    const QByteArray data = ziptest::sampleText(400000) + ziptest::randomBytes(100000, 3);
    const QString path = makeFile(QStringLiteral("data.txt"), data);
    files::ZipWriter writer;
    writer.setCompression(mode.strategy, mode.level);
    writer.create(archive(), base());
    writer.addFile(path);
    writer.close();

    const ziptest::RawArchive raw = parseRaw(readAll(archive()));
    ASSERT_EQ(raw.entries.size(), 1u);
    // Flag value 2 is expected in every mode, stored included.
    EXPECT_EQ(raw.entries[0].centralFlags, 2);
    if (mode.zlibLevel == 0) {
        // Stored blocks: where they split depends on the buffers, so only their kind is fixed.
        EXPECT_GT(raw.entries[0].centralCompressed, raw.entries[0].centralSize);
        // Stored data adds only block headers of a few bytes each, so the entry must be larger
        // than the 500000 source bytes but below 500500.
        EXPECT_LT(raw.entries[0].centralCompressed, raw.entries[0].centralSize + raw.entries[0].centralSize / 1000);
    } else {
        // With compression, the writer's output must equal zlib's raw deflate byte for byte.
        EXPECT_EQ(raw.entries[0].compressedData, ziptest::rawDeflate(data, mode.zlibLevel, mode.zlibStrategy));
    }
    EXPECT_TRUE(readersAccept(archive()));
}

// Writer strategy 0, 1 and 2 stand for zlib's default, filtered and Huffman-only strategies; level
// -1 stands for zlib's default level and 0 for stored.
INSTANTIATE_TEST_SUITE_P(Modes, ZipCompressionModeTest,
                         ::testing::Values(ModeCase{"DefaultLevel", 0, -1, Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY},
                                           ModeCase{"Level9", 0, 9, 9, Z_DEFAULT_STRATEGY},
                                           ModeCase{"Level1", 0, 1, 1, Z_DEFAULT_STRATEGY},
                                           ModeCase{"Stored", 0, 0, 0, Z_DEFAULT_STRATEGY},
                                           ModeCase{"FilteredLevel9", 1, 9, 9, Z_FILTERED},
                                           ModeCase{"HuffmanOnlyLevel9", 2, 9, 9, Z_HUFFMAN_ONLY},
                                           ModeCase{"FilteredDefaultLevel", 1, -1, Z_DEFAULT_COMPRESSION, Z_FILTERED}),
                         testsupport::CaseName());

}  // namespace

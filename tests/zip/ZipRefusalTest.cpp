#include "ZipReaders.h"
#include "ZipTestFolder.h"

#include "files/zip/ZipWriteError.h"
#include "files/zip/ShortenedPath.h"
#include "files/zip/ZipRecords.h"
#include "files/zip/ZipWriter.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

using files::ZipWriteError;
using ziptest::readAll;
using ziptest::readersAccept;

// Runs `action` and checks that it throws ZipWriteError with exactly this code and text.
void expectZipError(const std::function<void()>& action, ZipWriteError::Code code, const QString& message)
{
    try {
        action();
        ADD_FAILURE() << "no EGZipError for: " << message.toStdString();
    } catch (const ZipWriteError& error) {
        EXPECT_EQ(error.code(), code);
        EXPECT_EQ(error.message(), message);
    }
}

class ZipRefusalTest : public ziptest::ZipTestFolder {
protected:
    // An open archive that already holds one good entry, so a refused add can be seen to leave
    // it intact.
    void startArchive()
    {
        m_writer.setCompression(0, 9);
        m_writer.create(archive(), base());
        m_writer.addFile(makeFile(QStringLiteral("good.txt"), ziptest::sampleText(10000)));
        m_before = readAll(archive());
    }

    // The refused add left the archive byte for byte as it was, and it still closes into an
    // archive both readers accept.
    void expectArchiveIntact()
    {
        EXPECT_EQ(readAll(archive()), m_before);
        m_writer.close();
        EXPECT_TRUE(readersAccept(archive()));
        EXPECT_EQ(ziptest::parseRaw(readAll(archive())).entries.size(), 1u);
    }

    files::ZipWriter m_writer;
    QByteArray m_before;
};

TEST_F(ZipRefusalTest, ArchiveThatCannotBeCreated)
{
    const QString name = m_dir.filePath(QStringLiteral("missing/out.zip"));
    expectZipError([&] { m_writer.create(name, base()); }, ZipWriteError::Create,
                   QStringLiteral("Ошибка при создании ") + name);
    // Nothing is open: adding and closing do nothing.
    EXPECT_FALSE(m_writer.isOpen());
    m_writer.addFile(makeFile(QStringLiteral("a.txt"), "a"));
    m_writer.close();
    EXPECT_FALSE(QFile::exists(name));
}

TEST_F(ZipRefusalTest, SourceThatCannotBeOpened)
{
    startArchive();
    const QString missing = inBase(QStringLiteral("нет такого.txt"));
    expectZipError([&] { m_writer.addFile(missing); }, ZipWriteError::Open, QStringLiteral("Ошибка при открытии ") + missing);
    expectArchiveIntact();
}

TEST_F(ZipRefusalTest, LongNamesAreShortenedInMessages)
{
    startArchive();
    const QString folder = QString(120, u'п');
    const QString missing = base() + u'/' + folder + u'/' + folder + QStringLiteral("/file.txt");
    ASSERT_GT(missing.size(), 255);
    expectZipError([&] { m_writer.addFile(missing); }, ZipWriteError::Open,
                   QStringLiteral("Ошибка при открытии ") + files::shortenedPath(missing));
    expectArchiveIntact();
}

TEST_F(ZipRefusalTest, CopyThatCannotBeMadeIsNotPacked)
{
    startArchive();
    const QString source = makeFile(QStringLiteral("source.txt"), "текст");
    const QString copy = m_dir.filePath(QStringLiteral("no folder/copy.txt"));
    expectZipError([&] { m_writer.addFileCopy(source, copy); }, ZipWriteError::Open,
                   QStringLiteral("Ошибка при открытии ") + copy);
    EXPECT_TRUE(QFile::exists(source));
    expectArchiveIntact();
}

// An older file under the copy's name is neither packed in place of the missing source nor left.
TEST_F(ZipRefusalTest, MissingSourceOfACopy)
{
    startArchive();
    const QString missing = inBase(QStringLiteral("gone.txt"));
    const QString staleCopy = makeFile(QStringLiteral("copy.txt"), "старая копия");
    expectZipError([&] { m_writer.addFileCopy(missing, staleCopy); }, ZipWriteError::Open,
                   QStringLiteral("Ошибка при открытии ") + missing);
    EXPECT_FALSE(QFile::exists(staleCopy));
    expectArchiveIntact();
}

TEST_F(ZipRefusalTest, ArchiveRemovedBetweenCalls)
{
    startArchive();
    const QString source = makeFile(QStringLiteral("b.txt"), "b");
    ASSERT_TRUE(QFile::remove(archive()));
    expectZipError([&] { m_writer.addFile(source); }, ZipWriteError::Open, QStringLiteral("Ошибка при открытии ") + archive());
    EXPECT_FALSE(QFile::exists(archive()));
    expectZipError([&] { m_writer.close(); }, ZipWriteError::Close, QStringLiteral("Ошибка при закрытии ") + archive());
    EXPECT_FALSE(m_writer.isOpen());
}

// A file whose size says 0 but which reads on (as the kernel's status files do) is a read
// error: the entry would otherwise disagree with the file it claims to be.
TEST_F(ZipRefusalTest, FileThatReadsMoreThanItsSize)
{
    startArchive();
    const QString status = QStringLiteral("/proc/self/status");
    ASSERT_EQ(QFileInfo(status).size(), 0);
    expectZipError([&] { m_writer.addFile(status); }, ZipWriteError::Read, QStringLiteral("Ошибка чтения из ") + status);
    expectArchiveIntact();
}

TEST_F(ZipRefusalTest, FileOver4GiB)
{
    startArchive();
    const QString big = inBase(QStringLiteral("big.img"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(0x100000000LL));  // sparse: takes no disk space
    }
    expectZipError([&] { m_writer.addFile(big); }, ZipWriteError::Write,
                   QStringLiteral("Файл %1 больше 4 ГБ: в архив zip его поместить нельзя").arg(big));
    expectArchiveIntact();
}

// The archive is grown (sparsely) to just below or beyond 4 GiB before the add: the entry is
// refused, before or after its data, and the archive is cut back to where it was.
struct LimitCase {
    const char* name;
    qint64 startSize;
};

class ZipArchiveLimitTest : public ZipRefusalTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ZipArchiveLimitTest, EntryThatWouldEndBeyond4GiB)
{
    const qint64 startSize = GetParam().startSize;
    m_writer.create(archive(), base());
    {
        QFile file(archive());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(startSize));
    }
    const QString source = makeFile(QStringLiteral("scan.bin"), ziptest::randomBytes(1000, 5));
    expectZipError([&] { m_writer.addFile(source); }, ZipWriteError::Write,
                   QStringLiteral("Архив %1 стал бы больше 4 ГБ: файл %2 в него не добавлен").arg(archive(), source));
    EXPECT_EQ(QFileInfo(archive()).size(), startSize);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ZipArchiveLimitTest,
                         ::testing::Values(LimitCase{"HeaderFitsDataDoNot", qint64(files::zip::kMaxOffset) - 100},
                                           LimitCase{"NotEvenTheHeaderFits", qint64(files::zip::kMaxOffset) + 1}),
                         testsupport::CaseName());

TEST(ZipLimits, NameUpTo65535Bytes)
{
    EXPECT_NO_THROW(files::zip::ensureNameFits(QByteArray(65535, 'a'), QStringLiteral("/x")));
    expectZipError([] { files::zip::ensureNameFits(QByteArray(65536, 'a'), QStringLiteral("/data/x.txt")); },
                   ZipWriteError::Open,
                   QStringLiteral("Имя файла в архиве длиннее 65 535 байт, файл не может быть добавлен: /data/x.txt"));
}

TEST_F(ZipRefusalTest, At65534EntriesTheArchiveIsFull)
{
    const QString empty = makeFile(QStringLiteral("e"), {});
    m_writer.setCompression(0, 1);
    m_writer.create(archive(), base());
    // Each entry under a name of its own, so that libzip's consistency check applies.
    for (int i = 0; i < files::zip::kMaxEntries; ++i)
        m_writer.addFileCopy(empty, inBase(QString::number(i)));
    const qint64 size = QFileInfo(archive()).size();
    expectZipError([&] { m_writer.addFile(empty); }, ZipWriteError::Write,
                   QStringLiteral("В архиве %1 уже 65 534 файла: файл %2 в него не добавлен").arg(archive(), empty));
    EXPECT_EQ(QFileInfo(archive()).size(), size);
    m_writer.close();
    EXPECT_EQ(ziptest::parseRaw(readAll(archive())).entriesTotal, files::zip::kMaxEntries);
    EXPECT_TRUE(readersAccept(archive()));
}

// ---- names in messages -----------------------------------------------------------------------

struct ShorteningCase {
    const char* name;
    QString path;
    QString expected;
};

class ShortenedPathTest : public ::testing::TestWithParam<ShorteningCase> {};

TEST_P(ShortenedPathTest, FitsIn255Characters)
{
    const QString result = files::shortenedPath(GetParam().path);
    EXPECT_EQ(result, GetParam().expected);
    EXPECT_LE(result.size(), 255);
}

const QString a100(100, u'а');
const QString b100(100, u'б');
const QString c100(100, u'в');
const QString longFile = QString(300, u'ф') + QStringLiteral(".txt");

INSTANTIATE_TEST_SUITE_P(
    Paths, ShortenedPathTest,
    ::testing::Values(
        ShorteningCase{"ShortEnoughStaysUnchanged", QStringLiteral("/home/user/заявка.doc"),
                       QStringLiteral("/home/user/заявка.doc")},
        ShorteningCase{"TheFolderNearestTheFileGoesFirst", "/data/" + a100 + u'/' + b100 + u'/' + c100 + "/file.txt",
                       "/data/" + a100 + u'/' + b100 + "/.../file.txt"},
        ShorteningCase{"ThenTheNextOnesMergedIntoOneEllipsis",
                       "/data/" + a100 + u'/' + b100 + u'/' + c100 + u'/' + a100 + "/file.txt",
                       "/data/" + a100 + u'/' + b100 + "/.../file.txt"},
        ShorteningCase{"NoFolderLeftToDropKeepsTheTail", "/data/" + longFile,
                       "..." + ("/data/" + longFile).right(252)}),
    testsupport::CaseName());

}  // namespace

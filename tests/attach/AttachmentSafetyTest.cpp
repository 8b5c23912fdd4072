/*
 * Checks that attachment archives are unpacked and rewritten without writing outside the store's
 * working folder, and that entries past the size or ratio limits are refused with their output
 * folder left empty. It also checks how the unpack limit is read from settings, and that a failed
 * save keeps the stored archive. craftArchive builds archives through libzip with raw entry names
 * and name encodings chosen by each test. The AttachmentSafetyTest fixture stores such an archive
 * as REQFILES record 1 of the demo summary request, then opens an AttachmentStore on it.
 */
#include "AttachFixture.h"
#include "zip/ZipReaders.h"

#include "core/AppError.h"
#include "core/SettingsList.h"
#include "db/DbError.h"
#include "files/zip/ZipWriteError.h"
#include "files/zip/ZipExtraction.h"
#include "requests/AttachmentStore.h"
#include "support/CaseName.h"
#include "support/RequestSeed.h"
#include "text/Codepage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

using attachtest::readFile;
using requests::AttachmentStore;

// One entry to write: the raw name bytes, the contents, and the libzip name-encoding flag, which
// is left to libzip's guess unless a case sets UTF-8.
struct RawEntry {
    QByteArray name;
    QByteArray data;
    zip_flags_t encoding = ZIP_FL_ENC_GUESS;
};

// An archive written by libzip with exactly these names, as a hostile program could store it.
QByteArray craftArchive(const QString& path, const std::vector<RawEntry>& entries)
{
    int error = 0;
    // ZIP_TRUNCATE replaces whatever the path held, so an empty source file made by makeSource can
    // serve as the target.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions that
    // return void.
    EXPECT_NE(archive, nullptr);
    if (!archive)
        return {};
    for (const RawEntry& entry : entries) {
        // With freep 0, libzip does not take ownership of the buffer and reads it only at
        // zip_close, so each entry's data must outlive that call; the caller's vector does.
        zip_source_t* source = zip_source_buffer(archive, entry.data.constData(), entry.data.size(), 0);
        EXPECT_GE(zip_file_add(archive, entry.name.constData(), source, entry.encoding), 0) << entry.name.constData();
    }
    EXPECT_EQ(zip_close(archive), 0);
    // Returns the finished archive's bytes, or an empty array if the file cannot be read back.
    return readFile(path);
}

TEST(SafeEntryPath, NamesThatStayInsideTheFolder)
{
    const struct {
        QByteArray raw;
        bool utf8;
        std::optional<QString> expected;
    } cases[] = {
        {"a.txt", false, QStringLiteral("a.txt")},
        {"sub\\b.doc", false, QStringLiteral("sub/b.doc")},
        {".\\c.txt", false, QStringLiteral("c.txt")},
        {"sub\\", false, QStringLiteral("sub/")},
        {text::encode(QStringLiteral("Письмо.txt"), text::Codepage::Dos866).value(), false, QStringLiteral("Письмо.txt")},
        {QStringLiteral("Отчёт.txt").toUtf8(), true, QStringLiteral("Отчёт.txt")},
        {"..\\..\\x", false, std::nullopt},
        {"../x", false, std::nullopt},
        {"a\\..\\..\\x", false, std::nullopt},
        {"sub\\..", false, std::nullopt},
        {"/etc/x", false, std::nullopt},
        {"\\x", false, std::nullopt},
        {"C:\\x", false, std::nullopt},
        {"C:x", false, std::nullopt},
        {"", false, std::nullopt},
        {".", false, std::nullopt},
    };
    // safeEntryPath turns backslashes into slashes, drops a leading .\, keeps a trailing separator
    // for folders and decodes names without the UTF-8 flag as code page 866. An empty name, ".",
    // an absolute or drive-qualified name, or a name whose ".." climbs out gives no path;
    // a\..\..\x climbs out at its second "..", and sub\.. ends at the folder itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        EXPECT_EQ(files::safeEntryPath(c.raw, c.utf8), c.expected);
    }
}

// Bytes that barely compress, so an entry's ratio stays ordinary whatever its size.
QByteArray noisyBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed makes the bytes identical on every run; each step of the linear congruential
    // generator keeps only its top byte, and that sequence hardly compresses.
    quint32 state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

struct UnpackCase {
    const char* name;
    std::vector<RawEntry> entries;
    files::ZipLimits limits;
    QString refusedEntry;  // empty: everything unpacks
};

class UnpackLimitTest : public ::testing::TestWithParam<UnpackCase> {};

// With no refusedEntry, every entry must unpack. Otherwise the AppError must name that entry, and
// the output folder must hold no files, not even the first entry, which was unpacked before the
// refusal.
TEST_P(UnpackLimitTest, RefusesAnEntryPastTheLimitsAndLeavesNothingBehind)
{
    const UnpackCase& c = GetParam();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray archive = craftArchive(dir.filePath(QStringLiteral("a.zip")), c.entries);
    QString message;
    try {
        // On success, the number of unpacked files equals the number of entries, since no case
        // here has folder entries.
        const files::ZipExtraction result = files::extractZip(archive, folder, c.limits);
        EXPECT_EQ(result.files.size(), qsizetype(c.entries.size()));
    } catch (const core::AppError& error) {
        message = error.message();
    }
    if (c.refusedEntry.isEmpty()) {
        EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        return;
    }
    EXPECT_EQ(message, QStringLiteral("Файл \"%1\" из архива присоединённых файлов не распакован: "
                                      "его распакованный размер превышает допустимый.").arg(c.refusedEntry));
    // Only files at the top of the folder are listed; every case here writes its entries there.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty())
        << QDir(folder).entryList(QDir::Files).join(u',').toStdString();
}

files::ZipLimits sizeLimit(qint64 bytes)
{
    files::ZipLimits limits;
    limits.maxEntryBytes = bytes;
    return limits;
}

// 2 MiB of zeros passes the default limits while 40 MiB of zeros is refused, and 3 MiB of noise,
// whose ratio stays ordinary, is measured against a 2 MiB size setting.
INSTANTIATE_TEST_SUITE_P(
    Limits, UnpackLimitTest,
    ::testing::Values(
        UnpackCase{"OrdinaryEntries", {{"a.txt", "letter"}, {"zeros.bin", QByteArray(2 * 1024 * 1024, '\0')}}, {}, {}},
        UnpackCase{"PastTheSizeSetting", {{"first.txt", "letter"}, {"big.bin", noisyBytes(3 * 1024 * 1024)}},
                   sizeLimit(2 * 1024 * 1024), QStringLiteral("big.bin")},
        UnpackCase{"AbsurdRatio", {{"first.txt", "letter"}, {"bomb.bin", QByteArray(40 * 1024 * 1024, '\0')}}, {},
                   QStringLiteral("bomb.bin")}),
    testsupport::CaseName());

TEST(AttachmentUnpackLimits, TheSettingGivesMegabytesAndOneGibibyteByDefault)
{
    const struct {
        const char* value;  // nullptr: no such setting
        qint64 expected;
    } cases[] = {{nullptr, 1024LL * 1024 * 1024}, {"5", 5LL * 1024 * 1024}, {"x", 1024LL * 1024 * 1024}, {"0", 1024LL * 1024 * 1024}};
    for (const auto& c : cases) {
        core::SettingsList settings;
        if (c.value)
            settings.append(requests::kAttachmentUnpackLimitKey, QString::fromLatin1(c.value));
        EXPECT_EQ(requests::attachmentUnpackLimits(settings).maxEntryBytes, c.expected) << (c.value ? c.value : "(none)");
    }
}

// The fixture inherits AttachFiles for its database, temporary root and record readers; gtest
// makes a fresh fixture for each test.
class AttachmentSafetyTest : public ::testing::Test, protected attachtest::AttachFiles {
protected:
    std::unique_ptr<AttachmentStore> openStore()
    {
        // open() is called before the store is returned, so tests see the stored archive already
        // read.
        auto store = std::make_unique<AttachmentStore>(database(), attachtest::summaryTarget(), tempRoot());
        store->open();
        return store;
    }

    void storeRecord(const QByteArray& archive)
    {
        // Record 1 belongs to the demo LPU's actual period and version with type 1, matching the
        // summary target, so openStore finds it.
        requestseed::exec(database(),
                          QStringLiteral("insert into REQFILES (ID, DATE_REQ, DATE_VER, LTYPE, LPU_ID, REJECT, FTYPE, TEXT) "
                                         "values (1, :DR, :DV, 1, :LPU, '-', 0, :T)"),
                          {{QStringLiteral("DR"), requestseed::kActualPeriod},
                           {QStringLiteral("DV"), requestseed::kActualVersion},
                           {QStringLiteral("LPU"), requestseed::kDemoLpu}, {QStringLiteral("T"), archive}});
    }

    // Every file under the temporary root and the source folder's archive copies.
    QStringList filesUnderRoot() const
    {
        QStringList found;
        // Hidden files are included and subfolders are walked, so nothing written anywhere under
        // the root escapes the check.
        QDirIterator it(tempRoot(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(tempRoot()).relativeFilePath(it.next());
        return found;
    }
};

TEST_F(AttachmentSafetyTest, HostileNamesWriteNothingOutsideTheWorkingFolder)
{
    // An absolute name is refused even though it points inside the temporary root.
    const QString absolute = QDir(tempRoot()).filePath(QStringLiteral("abs.txt"));
    storeRecord(craftArchive(makeSource(QStringLiteral("hostile.zip"), {}),
                             {{"..\\..\\x", "evil"},
                              {"../y", "evil"},
                              {QFile::encodeName(absolute), "evil"},
                              {"ok.txt", "fine"},
                              {QStringLiteral("Отчёт.txt").toUtf8(), "utf8", ZIP_FL_ENC_UTF_8}}));

    auto store = openStore();
    // Refused names come back as stored, in archive order; the UTF-8-flagged Cyrillic name is kept
    // and decoded.
    EXPECT_EQ(store->refusedEntries(), (QStringList{QStringLiteral("..\\..\\x"), QStringLiteral("../y"), absolute}));
    ASSERT_EQ(store->files().size(), 2);
    EXPECT_EQ(store->files()[0].caption, QStringLiteral("ok.txt"));
    EXPECT_EQ(store->files()[1].caption, QStringLiteral("Отчёт.txt"));
    // Every file under the root must lie inside the store's working folder; both sides are
    // compared as paths relative to the root.
    const QString folder = QDir(tempRoot()).relativeFilePath(store->workingFolder());
    for (const QString& file : filesUnderRoot())
        EXPECT_TRUE(file.startsWith(folder + u'/')) << file.toStdString();

    // Storing again keeps what could be read, under safe names.
    store->save();
    // The rewritten archive in record 1 must be accepted by the independent zip readers.
    EXPECT_TRUE(ziptest::readersAccept(archiveFile(1)));
}

// Names that start with ":" are what Qt's file names take for resources: once joined to the
// folder they must still land in it, not in the program's working folder.
TEST(ZipExtractionNames, ColonNamesStayInsideTheFolder)
{
    QTemporaryDir dir;
    // During extraction the current folder is switched to an empty cwd folder, so any entry
    // resolved against the current folder would land there. It is restored before the checks, so a
    // failing check does not leave it changed.
    const QString working = QDir::currentPath();
    QDir().mkpath(dir.filePath(QStringLiteral("cwd")));
    QDir().mkpath(dir.filePath(QStringLiteral("target")));
    const QByteArray archive = craftArchive(dir.filePath(QStringLiteral("colon.zip")),
                                            {{":outside.txt", "evil"}, {":sub/inner.txt", "evil"}, {":dir/", ""}});
    QDir::setCurrent(dir.filePath(QStringLiteral("cwd")));
    const files::ZipExtraction result = files::extractZip(archive, dir.filePath(QStringLiteral("target")));
    QDir::setCurrent(working);
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("cwd"))).isEmpty()) << "an entry landed in the working folder";
    // Only the two file entries count; the :dir/ entry becomes a folder inside the target, keeping
    // its colon.
    ASSERT_EQ(result.files.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("target/:outside.txt"))));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("target/:sub/inner.txt"))));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("target/:dir"))).isDir());
}

TEST_F(AttachmentSafetyTest, FailedSaveLeavesTheStoredArchiveAsItWas)
{
    {
        // The first store creates record 1 with two files; its text is the archive that every
        // later failure must leave untouched.
        auto store = openStore();
        store->add({makeSource(QStringLiteral("a.txt"), "a"), makeSource(QStringLiteral("b.txt"), "b")});
        store->save();
    }
    const QByteArray before = record(1)->text;
    // The stores' working area under the temporary root, where no .zip may be left after a failed
    // save.
    const QString parent = QDir(tempRoot()).filePath(QStringLiteral("ParvenoxAttach"));

    // A file that vanished before "ОК".
    {
        auto store = openStore();
        const QString gone = makeSource(QStringLiteral("gone.txt"), "gone");
        store->add({gone});
        // The source is deleted after add but before save, so writing the archive fails with
        // ZipWriteError.
        QFile::remove(gone);
        EXPECT_THROW(store->save(), files::ZipWriteError);
        EXPECT_EQ(record(1)->text, before);
        EXPECT_TRUE(QDir(parent).entryList({QStringLiteral("*.zip")}, QDir::Files).isEmpty());
    }

    // The database refuses the new archive.
    requestseed::exec(database(), QStringLiteral("create exception E_ATTACH_REFUSED 'refused'"));
    // The trigger raises on every update of REQFILES, so the save is refused by the database
    // itself.
    requestseed::exec(database(), QStringLiteral("create trigger T_ATTACH_REFUSED for REQFILES before update as "
                                                 "begin exception E_ATTACH_REFUSED; end"));
    {
        auto store = openStore();
        // Removing the first file gives the store a change to save.
        store->remove(0);
        EXPECT_THROW(store->save(), db::DbError);
        EXPECT_TRUE(QDir(parent).entryList({QStringLiteral("*.zip")}, QDir::Files).isEmpty());
    }
    // Both the archive and the DEL mark stay as they were, so no part of the removal was stored.
    EXPECT_EQ(record(1)->text, before);
    EXPECT_EQ(record(1)->del, QStringLiteral("-"));
}

}  // namespace

/*
 * Exercises the attachment store against a seeded database. Each test opens a store for a target,
 * adds or removes files and saves, then opens a fresh store to check what the stored zip holds and
 * what the record row says. The fixture supplies the database, a temp root, source files and
 * readers for stored rows and archives. A store must be opened before its files or hasRecord are
 * read. Saving writes a record row and an archive that independent zip readers accept, and marks
 * the row deleted once its last file is removed.
 */
#include "AttachFixture.h"
#include "zip/ZipReaders.h"

#include "core/AppError.h"
#include "db/Statement.h"
#include "requests/AttachmentStore.h"
#include "support/RequestSeed.h"
#include "text/Codepage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <memory>

namespace {

using attachtest::readFile;
using requests::AttachmentStore;
using requests::AttachmentTarget;

class AttachmentStoreTest : public ::testing::Test, protected attachtest::AttachFiles {
protected:
    // Builds a store on the fixture's database and temp root and opens it at once, because every
    // test reads files or hasRecord right after; the default target is the summary one.
    std::unique_ptr<AttachmentStore> openStore(const AttachmentTarget& target = attachtest::summaryTarget())
    {
        auto store = std::make_unique<AttachmentStore>(database(), target, tempRoot());
        store->open();
        return store;
    }

    // The files a store took out of the stored archive, by their listed names.
    static QHash<QString, QByteArray> contents(const AttachmentStore& store)
    {
        QHash<QString, QByteArray> result;
        for (const requests::AttachedFile& file : store.files()) {
            // A file still marked added would mean the reopened store did not take it from the
            // archive; the caption goes into the failure message to show which one.
            EXPECT_FALSE(file.added) << file.caption.toStdString();
            result.insert(file.caption, readFile(file.path));
        }
        return result;
    }

    // Writes a REQFILES row directly for the demo institution at the actual period and version,
    // with REJECT '-', so the store treats it as belonging to the same request; in these tests
    // FTYPE 2 is a visa and 0 an attachment record.
    void insertRecord(qint64 id, int ftype, const QVariant& comment, const QByteArray& text)
    {
        requestseed::exec(database(),
                          QStringLiteral("insert into REQFILES (ID, DATE_REQ, DATE_VER, LTYPE, LPU_ID, REJECT, FTYPE, COMMENT, "
                                         "TEXT) values (:ID, :DR, :DV, 1, :LPU, '-', :FT, :C, :T)"),
                          {{QStringLiteral("ID"), id}, {QStringLiteral("DR"), requestseed::kActualPeriod},
                           {QStringLiteral("DV"), requestseed::kActualVersion}, {QStringLiteral("LPU"), requestseed::kDemoLpu},
                           {QStringLiteral("FT"), ftype}, {QStringLiteral("C"), comment}, {QStringLiteral("T"), text}});
    }
};

TEST_F(AttachmentStoreTest, FilesComeBackWithTheirBytesAndARemovalIsStored)
{
    // A visa of the same version is another kind of record: not shown, but it counts for the id.
    insertRecord(41, 2, {}, "visa");
    const QByteArray letterData = ziptest::sampleText(20000);
    const QByteArray tableData = ziptest::randomBytes(70000, 7);
    // The letter sits in a subfolder and both sources have Cyrillic names, so the test covers both
    // the dropped folder and the name encoding.
    const QString letter = makeSource(QStringLiteral("письма/Письмо в Департамент.txt"), letterData);
    const QString table = makeSource(QStringLiteral("расчёт.bin"), tableData);

    auto store = openStore();
    EXPECT_FALSE(store->hasRecord());
    EXPECT_TRUE(store->files().isEmpty());
    store->add({letter, table});
    ASSERT_EQ(store->files().size(), 2);
    EXPECT_TRUE(store->files()[0].added);
    // Before saving, an added file's caption ends with its bare name followed by the full source
    // path in parentheses.
    EXPECT_TRUE(store->files()[0].caption.endsWith(QStringLiteral(" Письмо в Департамент.txt (") + letter + u')'));
    store->save();
    store.reset();

    // The visa holds id 41, so the new attachment row gets 42; for the summary target its COMMENT
    // stays null and FTYPE is 0.
    const std::optional<attachtest::StoredRecord> stored = record(42);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->comment.isNull());
    EXPECT_EQ(stored->ftype.toInt(), 0);
    EXPECT_EQ(stored->reject, QStringLiteral("-"));
    EXPECT_EQ(stored->del, QStringLiteral("-"));
    const QString archive = archiveFile(42);
    EXPECT_TRUE(ziptest::readersAccept(archive));
    // Added files go in under their bare names, in the code page zip readers expect.
    const ziptest::RawArchive raw = ziptest::parseRaw(readFile(archive));
    ASSERT_EQ(raw.entries.size(), 2u);
    // The first entry is the letter, the first file added, and it is stored without its folder.
    EXPECT_EQ(raw.entries[0].centralName, text::encode(QStringLiteral("Письмо в Департамент.txt"), text::Codepage::Dos866));

    store = openStore();
    EXPECT_TRUE(store->hasRecord());
    const QHash<QString, QByteArray> first = contents(*store);
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first.value(QStringLiteral("Письмо в Департамент.txt")), letterData);
    EXPECT_EQ(first.value(QStringLiteral("расчёт.bin")), tableData);
    // Reopened captions are bare names and the archive order is not asserted here, so the letter
    // is found by the start of its caption rather than by a fixed index.
    for (int i = 0; i < store->files().size(); ++i) {
        if (store->files()[i].caption.startsWith(QStringLiteral("Письмо"))) {
            store->remove(i);
            break;
        }
    }
    store->save();
    store.reset();

    EXPECT_TRUE(ziptest::readersAccept(archiveFile(42)));
    store = openStore();
    const QHash<QString, QByteArray> second = contents(*store);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second.value(QStringLiteral("расчёт.bin")), tableData);
    // The removal rewrites row 42 in place, so the table still holds just the visa and that one
    // record.
    EXPECT_EQ(recordCount(), 2);
}

TEST_F(AttachmentStoreTest, PackingALargeFileReportsItsProgressToTheEnd)
{
    // Random bytes barely compress, so packing 3 MiB takes many blocks: 3 * 1024 / 128 = 24 blocks
    // of 128 KiB, which gives the lower bound below.
    const QByteArray large = ziptest::randomBytes(3 * 1024 * 1024, 11);
    const QByteArray small = ziptest::sampleText(5000);
    auto store = openStore();
    store->add({makeSource(QStringLiteral("снимок.bin"), large), makeSource(QStringLiteral("записка.txt"), small)});
    QVector<std::pair<qint64, qint64>> reported;

    store->save([&reported](qint64 done, qint64 total) { reported.append({done, total}); });

    const qint64 total = large.size() + small.size();
    // One report per block of 128 KiB of the large file at least, in order, up to the whole.
    ASSERT_GE(reported.size(), 24);
    for (int i = 0; i < reported.size(); ++i) {
        EXPECT_EQ(reported[i].second, total);
        if (i > 0) {
            EXPECT_GE(reported[i].first, reported[i - 1].first);
        }
    }
    // The first report must come before half the total, showing that progress is reported during
    // packing and not only once at the end.
    EXPECT_LT(reported.first().first, total / 2);
    EXPECT_EQ(reported.last().first, total);
    // The first row in an empty table gets id 1.
    EXPECT_TRUE(ziptest::readersAccept(archiveFile(1)));
}

TEST_F(AttachmentStoreTest, RemovingEveryFileEmptiesTheRecordAndTheNextSaveRevivesIt)
{
    auto store = openStore();
    store->add({makeSource(QStringLiteral("a.txt"), "first")});
    store->save();
    store = openStore();
    ASSERT_EQ(store->files().size(), 1);
    // Removing the only file leaves no row to select, which remove reports as -1.
    EXPECT_EQ(store->remove(0), -1);
    store->save();
    // Saving with no files keeps the row but sets DEL to '+'.
    EXPECT_EQ(record(1)->del, QStringLiteral("+"));

    store = openStore();
    // A row marked deleted is not offered when the store is opened again.
    EXPECT_FALSE(store->hasRecord());
    EXPECT_TRUE(store->files().isEmpty());
    // With no record and no files, save neither inserts nor changes anything.
    store->save();  // nothing to store, nothing to empty
    EXPECT_EQ(recordCount(), 1);
    store->add({makeSource(QStringLiteral("b.txt"), "second")});
    store->save();
    // Adding after that reuses row 1 and sets DEL back to '-' instead of inserting a second row.
    EXPECT_EQ(recordCount(), 1);
    EXPECT_EQ(record(1)->del, QStringLiteral("-"));
    EXPECT_TRUE(ziptest::readersAccept(archiveFile(1)));
    store = openStore();
    EXPECT_EQ(contents(*store), (QHash<QString, QByteArray>{{QStringLiteral("b.txt"), "second"}}));
}

TEST_F(AttachmentStoreTest, AddedFileOfAListedNameKeepsBothFiles)
{
    auto store = openStore();
    store->add({makeSource(QStringLiteral("one/Акт.txt"), "stored")});
    store->save();
    store = openStore();
    // Name clashes ignore case: 'акт.txt' meets the stored 'Акт.txt', so the first one added
    // becomes 'акт (2).txt' and the next 'акт (3).txt', while the stored file keeps its name.
    store->add({makeSource(QStringLiteral("two/акт.txt"), "added"), makeSource(QStringLiteral("three/акт.txt"), "again")});
    store->save();
    EXPECT_TRUE(ziptest::readersAccept(archiveFile(1)));
    store = openStore();
    EXPECT_EQ(contents(*store), (QHash<QString, QByteArray>{{QStringLiteral("Акт.txt"), "stored"},
                                                            {QStringLiteral("акт (2).txt"), "added"},
                                                            {QStringLiteral("акт (3).txt"), "again"}}));
}

TEST_F(AttachmentStoreTest, MedicineRecordsAreFoundByTheMedicinesTheyName)
{
    auto store = openStore(attachtest::medicineTarget(101));
    store->add({makeSource(QStringLiteral("обоснование.txt"), "why")});
    store->save();
    store.reset();
    const std::optional<attachtest::StoredRecord> stored = record(1);
    ASSERT_TRUE(stored);
    // The medicine id is stored in COMMENT wrapped in semicolons, so a lookup matches ';id;' as a
    // whole token.
    EXPECT_EQ(stored->comment.toString(), QStringLiteral(";101;"));
    EXPECT_EQ(stored->ftype.toInt(), 0);
    EXPECT_TRUE(ziptest::readersAccept(archiveFile(1)));
    // A second row reuses the same archive bytes and names medicines 7 and 55 in one comment.
    insertRecord(2, 0, QStringLiteral(";7;55;"), stored->text);

    // seen holds the expected row id, but only its presence is compared: 101 finds row 1, 55 and 7
    // both find row 2, and neither 10 nor the summary target sees a medicine row.
    const struct {
        AttachmentTarget target;
        std::optional<qint64> seen;
    } cases[] = {
        {attachtest::medicineTarget(101), 1},
        {attachtest::medicineTarget(55), 2},
        {attachtest::medicineTarget(7), 2},
        {attachtest::medicineTarget(10), std::nullopt},  // ";10;" is not inside ";101;"
        {attachtest::summaryTarget(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.medicineId);
        store = openStore(c.target);
        EXPECT_EQ(store->hasRecord(), c.seen.has_value());
        if (c.seen)
            EXPECT_EQ(contents(*store), (QHash<QString, QByteArray>{{QStringLiteral("обоснование.txt"), "why"}}));
    }
}

TEST_F(AttachmentStoreTest, WorkingFolderIsPrivateAndGoesWithTheStore)
{
    // A stale folder from an earlier run under the shared working root must be wiped when a store
    // opens.
    const QString leftover = QDir(tempRoot()).filePath(QStringLiteral("ParvenoxAttach/123Attach/old.txt"));
    QDir().mkpath(QFileInfo(leftover).path());
    QFile(leftover).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::exists(leftover));

    auto store = openStore();
    EXPECT_FALSE(QFile::exists(leftover));
    const QString folder = store->workingFolder();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(folder.endsWith(QStringLiteral("Attach")));
    // Neither group nor others may read the working folder.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    store->add({makeSource(QStringLiteral("a.txt"), "a")});
    store->save();
    store = openStore();
    const QString extracted = store->files().value(0).path;
    EXPECT_TRUE(extracted.startsWith(store->workingFolder()));
    store.reset();
    // Destroying the store deletes the extracted copies and its own folder, which leaves the
    // shared root empty.
    EXPECT_FALSE(QFile::exists(extracted));
    EXPECT_TRUE(QDir(QDir(tempRoot()).filePath(QStringLiteral("ParvenoxAttach"))).isEmpty());
}

TEST_F(AttachmentStoreTest, RegisterLineKeepsItsArchiveInTheLine)
{
    // A register-line store counts as having a record as soon as the line exists, and it keeps its
    // archive in the line's TEXT column rather than in REQFILES.
    requestseed::exec(database(), QStringLiteral("insert into WREG_LS (IDL, IDP, IDLS, IDREG, LTYPE) values (7, 1, 1, 1, 1)"));
    auto store = openStore(AttachmentTarget::registerLine(7));
    EXPECT_TRUE(store->hasRecord());
    store->add({makeSource(QStringLiteral("схема.txt"), "scheme")});
    store->save();
    const auto lineText = [this] {
        return requestseed::scalar(database(), QStringLiteral("select TEXT from WREG_LS where IDL=7"));
    };
    EXPECT_FALSE(lineText().isNull());
    store = openStore(AttachmentTarget::registerLine(7));
    EXPECT_EQ(contents(*store), (QHash<QString, QByteArray>{{QStringLiteral("схема.txt"), "scheme"}}));
    store->remove(0);
    store->save();
    // Removing the last file sets TEXT to null, and no REQFILES row is ever created.
    EXPECT_TRUE(lineText().isNull());
    EXPECT_EQ(recordCount(), 0);

    store = openStore(AttachmentTarget::registerLine(8));
    store->add({makeSource(QStringLiteral("x.txt"), "x")});
    EXPECT_THROW(store->save(), core::AppError);
}

}  // namespace

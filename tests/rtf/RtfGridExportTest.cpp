/*
 * Exports a two-row journal dataset with exportGridToWord into a folder under a temporary root. It
 * checks the returned path, the opener and busy indicator, the table read back by the office
 * suite, file naming and file modes. The fixture passes scripted prompts and an opener that
 * records the paths it is asked to open. writeSummaryDocument is checked for the same modes and
 * for replacing an earlier file.
 */
#include "OfficeReader.h"
#include "support/RecordingOpener.h"

#include "support/ScriptedPrompts.h"
#include "db/Dataset.h"
#include "reports/OfficeDocumentOpener.h"
#include "reports/RtfGridExport.h"
#include "reports/SummaryExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace reports;

namespace {

// Four fields: TS is a timestamp, TEXT a binary blob, and DESCR and USERID keep the default type.
// The first row's blob is null; the second holds code-page bytes with braces that must come back
// as text.
db::Dataset historyRows()
{
    db::Field ts;
    ts.name = QStringLiteral("TS");
    ts.type = db::FieldType::Timestamp;
    db::Field descr;
    descr.name = QStringLiteral("DESCR");
    db::Field text;
    text.name = QStringLiteral("TEXT");
    text.type = db::FieldType::BinaryBlob;
    db::Field user;
    user.name = QStringLiteral("USERID");
    db::Dataset rows(QStringLiteral("select ..."), {ts, descr, text, user});
    rows.appendRow({QDateTime(QDate(2027, 1, 10), QTime(9, 30, 0)), QStringLiteral("Добавление итоговой заявки"), QVariant(),
                    QStringLiteral("admin")});
    // The rejection text is kept as Windows-1251 bytes: "Нет {обоснования}".
    rows.appendRow({QDateTime(QDate(2027, 1, 12), QTime(14, 0, 5)), QStringLiteral("Заявка отклонена"),
                    QByteArray("\xcd\xe5\xf2 {\xee\xe1\xee\xf1\xed\xee\xe2\xe0\xed\xe8\xff}"), QStringLiteral("admin")});
    return rows;
}

// Caption and field pairs in print order. The export puts a number column before them.
const QVector<PrintColumn> kColumns{{QStringLiteral("Время"), QStringLiteral("TS")},
                                    {QStringLiteral("Примечание"), QStringLiteral("DESCR")},
                                    {QStringLiteral("Подробнее"), QStringLiteral("TEXT")},
                                    {QStringLiteral("Имя пользователя"), QStringLiteral("USERID")}};

class RtfGridExportTest : public ::testing::Test {
protected:
    // The subtitle's CR LF splits it into two lines, which read back as a single space in the
    // plain text.
    QString exportAs(const QString& title)
    {
        return exportGridToWord(title, kColumns, m_rows, QStringLiteral("ЦРБ, Терапия\r\nЗаявка на 2027 год"),
                                QStringLiteral("Journal"), m_prompts, m_opener, m_root.path());
    }

    // The folder under the temporary root that the export writes into.
    QString folder() const { return m_root.filePath(QStringLiteral("ParvenoxJournal")); }

    QTemporaryDir m_root;
    db::Dataset m_rows = historyRows();
    testsupport::ScriptedPrompts m_prompts;
    testsupport::RecordingOpener m_opener;
};

// Only the nine permission bits, or -1 when stat fails.
int fileMode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// Empty when the file cannot be opened.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets the process's umask for the life of the object.
class Umask {
public:
    // umask returns the previous mask, which the destructor puts back. Copying is deleted so the
    // mask is restored exactly once.
    explicit Umask(mode_t mask) : m_before(::umask(mask)) {}
    ~Umask() { ::umask(m_before); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_before;
};

TEST_F(RtfGridExportTest, DocumentIsOpenedAndShowsTheNumberedTable)
{
    const QString path = exportAs(QStringLiteral("История изменений"));

    // The title becomes the file name.
    EXPECT_EQ(path, folder() + QStringLiteral("/История изменений.rtf"));
    EXPECT_EQ(m_opener.opened, QStringList{path});
    // The busy indicator was shown once and closed again.
    EXPECT_EQ(m_prompts.busyCount(), 1);
    EXPECT_EQ(m_prompts.busyDepth(), 0);

    const OfficeDocument document = readWithOffice(path);
    ASSERT_TRUE(document.error.isEmpty()) << document.error.toStdString();
    ASSERT_EQ(document.tableRows.size(), 3);
    EXPECT_EQ(document.tableRows[0], (QStringList{QStringLiteral("№ п/п"), QStringLiteral("Время"), QStringLiteral("Примечание"),
                                                  QStringLiteral("Подробнее"), QStringLiteral("Имя пользователя")}));
    // The null blob gives an empty cell, and the timestamp is written day first with seconds.
    EXPECT_EQ(document.tableRows[1], (QStringList{QStringLiteral("1"), QStringLiteral("10.01.2027 09:30:00"),
                                                  QStringLiteral("Добавление итоговой заявки"), QString(), QStringLiteral("admin")}));
    // The blob's bytes come out as text with their braces intact.
    EXPECT_EQ(document.tableRows[2], (QStringList{QStringLiteral("2"), QStringLiteral("12.01.2027 14:00:05"),
                                                  QStringLiteral("Заявка отклонена"), QStringLiteral("Нет {обоснования}"),
                                                  QStringLiteral("admin")}));
    // The title comes first, then the subtitle's two lines.
    EXPECT_TRUE(document.text.startsWith(QStringLiteral("История изменений ЦРБ, Терапия Заявка на 2027 год")));
}

TEST_F(RtfGridExportTest, FileNamesStepAroundForbiddenCharactersAndHeldFiles)
{
    // The colon and question mark are dropped from the name.
    EXPECT_EQ(QFileInfo(exportAs(QStringLiteral("Итоги: 2027?"))).fileName(), QStringLiteral("Итоги 2027.rtf"));
    // A title with square brackets gets the fallback name R0.
    EXPECT_EQ(QFileInfo(exportAs(QStringLiteral("Список [1]"))).fileName(), QStringLiteral("R0.rtf"));

    // A name the clearing cannot free (here a folder of that name: clearing keeps folders)
    // stands for a document still held open by the word processor.
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("История изменений.rtf")));
    // A folder already holds the title's file name, so the export takes the next name, with -0
    // appended.
    const QString path = exportAs(QStringLiteral("История изменений"));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("История изменений-0.rtf"));
    // The earlier documents were cleared away.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("История изменений-0.rtf")});
}

// Documents hold names and SNILS: they take the user's umask as the workbooks do, never a mode
// that lets every local user read them, and a scheduled run replaces the previous document.
TEST_F(RtfGridExportTest, DocumentsTakeTheUmaskAndTheNextRunReplacesThem)
{
    const PrintedTable table{{QStringLiteral("Фамилия")}, {{QStringLiteral("Иванов")}}};
    const PrintedTable next{{QStringLiteral("Фамилия")}, {{QStringLiteral("Петров")}}};
    // Each expected mode is 0666 with the mask's bits cleared: 077 gives 0600, 027 gives 0640 and
    // 022 gives 0644.
    for (const auto& [mask, mode] : {std::pair{mode_t(077), 0600}, std::pair{mode_t(027), 0640}, std::pair{mode_t(022), 0644}}) {
        SCOPED_TRACE(mode);
        const Umask umask(mask);
        EXPECT_EQ(fileMode(exportAs(QStringLiteral("История изменений"))), mode);

        const QString scheduled = m_root.filePath(QStringLiteral("report.rtf"));
        const QString expected = m_root.filePath(QStringLiteral("expected.rtf"));
        // A fixed time makes two documents with the same table byte-identical.
        const QDateTime at(QDate(2027, 3, 4), QTime(5, 6, 7));
        writeSummaryDocument(scheduled, QStringLiteral("Регистр"), table, at, ListPrintFormat::Word);
        EXPECT_EQ(fileMode(scheduled), mode);
        // Writing over the scheduled file must leave exactly what a fresh write of the new table
        // gives, and must keep the mode.
        writeSummaryDocument(scheduled, QStringLiteral("Регистр"), next, at, ListPrintFormat::Word);
        writeSummaryDocument(expected, QStringLiteral("Регистр"), next, at, ListPrintFormat::Word);
        EXPECT_EQ(readBytes(scheduled), readBytes(expected));
        EXPECT_EQ(fileMode(scheduled), mode);
        // Removing both files makes the next mask's run create them anew, so their mode comes from
        // that mask.
        QFile::remove(expected);
        QFile::remove(scheduled);
    }
}

}  // namespace

#include "OfficeReader.h"
#include "support/RecordingOpener.h"

#include "support/ScriptedPrompts.h"
#include "db/Dataset.h"
#include "reports/OfficeDocumentOpener.h"
#include "reports/RtfGridExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace reports;

namespace {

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

const QVector<PrintColumn> kColumns{{QStringLiteral("Время"), QStringLiteral("TS")},
                                    {QStringLiteral("Примечание"), QStringLiteral("DESCR")},
                                    {QStringLiteral("Подробнее"), QStringLiteral("TEXT")},
                                    {QStringLiteral("Имя пользователя"), QStringLiteral("USERID")}};

class RtfGridExportTest : public ::testing::Test {
protected:
    QString exportAs(const QString& title)
    {
        return exportGridToWord(title, kColumns, m_rows, QStringLiteral("ЦРБ, Терапия\r\nЗаявка на 2027 год"),
                                QStringLiteral("Journal"), m_prompts, m_opener, m_root.path());
    }

    QString folder() const { return m_root.filePath(QStringLiteral("ParvenoxJournal")); }

    QTemporaryDir m_root;
    db::Dataset m_rows = historyRows();
    testsupport::ScriptedPrompts m_prompts;
    testsupport::RecordingOpener m_opener;
};

TEST_F(RtfGridExportTest, DocumentIsReadOnlyOpenedAndShowsTheNumberedTable)
{
    const QString path = exportAs(QStringLiteral("История изменений"));

    EXPECT_EQ(path, folder() + QStringLiteral("/История изменений.rtf"));
    EXPECT_EQ(m_opener.opened, QStringList{path});
    EXPECT_FALSE(QFileInfo(path).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    EXPECT_EQ(m_prompts.busyCount(), 1);
    EXPECT_EQ(m_prompts.busyDepth(), 0);

    const OfficeDocument document = readWithOffice(path);
    ASSERT_TRUE(document.error.isEmpty()) << document.error.toStdString();
    ASSERT_EQ(document.tableRows.size(), 3);
    EXPECT_EQ(document.tableRows[0], (QStringList{QStringLiteral("№ п/п"), QStringLiteral("Время"), QStringLiteral("Примечание"),
                                                  QStringLiteral("Подробнее"), QStringLiteral("Имя пользователя")}));
    EXPECT_EQ(document.tableRows[1], (QStringList{QStringLiteral("1"), QStringLiteral("10.01.2027 09:30:00"),
                                                  QStringLiteral("Добавление итоговой заявки"), QString(), QStringLiteral("admin")}));
    EXPECT_EQ(document.tableRows[2], (QStringList{QStringLiteral("2"), QStringLiteral("12.01.2027 14:00:05"),
                                                  QStringLiteral("Заявка отклонена"), QStringLiteral("Нет {обоснования}"),
                                                  QStringLiteral("admin")}));
    EXPECT_TRUE(document.text.startsWith(QStringLiteral("История изменений ЦРБ, Терапия Заявка на 2027 год")));
}

TEST_F(RtfGridExportTest, FileNamesStepAroundForbiddenCharactersAndHeldFiles)
{
    EXPECT_EQ(QFileInfo(exportAs(QStringLiteral("Итоги: 2027?"))).fileName(), QStringLiteral("Итоги 2027.rtf"));
    EXPECT_EQ(QFileInfo(exportAs(QStringLiteral("Список [1]"))).fileName(), QStringLiteral("R0.rtf"));

    // A name the clearing cannot free (here a folder of that name: clearing keeps folders)
    // stands for a document still held open by the word processor.
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("История изменений.rtf")));
    const QString path = exportAs(QStringLiteral("История изменений"));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("История изменений-0.rtf"));
    // The earlier read-only documents were cleared away.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("История изменений-0.rtf")});
}

}  // namespace

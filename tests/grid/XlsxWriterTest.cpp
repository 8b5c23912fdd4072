/*
 * Checks that the spreadsheet writer puts each line of text into its own row of column A, escapes
 * the XML special characters, writes no cell for an empty line and sets the sheet to print fitted
 * to the page. The package is checked and read with the system's unzip, not with the writer's own
 * code. The second test covers failure: a path inside a missing folder raises an error that names
 * the path, and a writer destroyed after a single cell leaves no file behind.
 */
#include "core/AppError.h"
#include "reports/XlsxWriter.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One part of the written package, read by the system's unzip: an independent reader.
QString unzipPart(const QString& file, const QString& part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    // A missing part or a failed unzip gives empty output, so the contains checks that follow fail
    // instead of reading garbage.
    unzip.waitForFinished(30000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

TEST(XlsxWriterTest, LinesGoIntoTheFirstColumnPrintedOnePageWide)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ошибки в регистре льготников.xlsx"));
    const QStringList lines{QStringLiteral("ИВАНОВ ИВАН - 01.02.1950 фед Терапия (doc) : Неверный СНИЛС '123'"),
                            QString(), QStringLiteral("<третья & строка>")};
    reports::XlsxWriter::writeLines(path, lines);

    ASSERT_TRUE(QFile::exists(path));
    QProcess test;
    // With -tq, unzip tests every member of the archive quietly, and exit code 0 means the whole
    // package reads back.
    test.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), path});
    ASSERT_TRUE(test.waitForFinished(30000));
    EXPECT_EQ(test.exitCode(), 0);

    const QString strings = unzipPart(path, QStringLiteral("xl/sharedStrings.xml"));
    EXPECT_TRUE(strings.contains(lines[0])) << strings.toStdString();
    // The angle brackets and the ampersand must come back as XML entities, or the shared strings
    // part would not parse.
    EXPECT_TRUE(strings.contains(QStringLiteral("&lt;третья &amp; строка&gt;")));
    const QString sheet = unzipPart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A1\"")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("<c r=\"A2\"")));  // an empty line leaves its cell empty
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A3\"")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<pageSetUpPr fitToPage=\"1\"/>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("fitToHeight=\"100\"")));
}

TEST(XlsxWriterTest, AFileThatCannotBeWrittenIsAnErrorAndAnAbandonedWorkbookLeavesNoFile)
{
    QTemporaryDir dir;
    const QString missingFolder = dir.filePath(QStringLiteral("нет/такой/папки.xlsx"));
    try {
        reports::XlsxWriter::writeLines(missingFolder, {QStringLiteral("строка")});
        FAIL() << "writing into a missing folder must fail";
    } catch (const core::AppError& error) {
        EXPECT_TRUE(error.message().contains(missingFolder)) << error.message().toStdString();
    }
    const QString abandoned = dir.filePath(QStringLiteral("abandoned.xlsx"));
    {
        // The writer goes out of scope right after one cell, with no further call on it, and the
        // file must then not exist.
        reports::XlsxWriter writer(abandoned);
        writer.writeText(0, 0, QStringLiteral("не дописано"));
    }
    EXPECT_FALSE(QFile::exists(abandoned));
}

}  // namespace

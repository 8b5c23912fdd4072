/*
 * Checks the RTF finishing applied to exported documents and their hand-off to the desktop opener.
 * finishGridDocument sets the page orientation, adds heading paragraphs ahead of the body and fits
 * table rows, while finishTemplateDocument only fits the rows; a file that is not RTF is refused.
 * The fixture writes a small RTF under a Cyrillic file name and makes it read-only, so every test
 * also covers rewriting a read-only file.
 */
#include "reports/OfficeDocumentOpener.h"
#include "reports/OfficeWord.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace reports;

namespace {

// A document as the grid exporter writes it: header groups, a title paragraph, one table row.
const QByteArray kDocument =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil MS Sans Serif;}}\r\n"
    "{\\colortbl\\red0\\green0\\blue0;}\\paperw11906\\paperh16838 \\deflang1033\\pard\\plain\\f0\\fs20 Title\\par "
    "\\trowd \\trgaph108\\cellx2000\\pard\\intbl A\\cell \\row \\pard \\par }";

class OfficeWordTest : public ::testing::Test {
protected:
    OfficeWordTest()
    {
        QFile file(m_path);
        file.open(QIODevice::WriteOnly);
        file.write(kDocument);
        file.close();
        // Read-only on purpose: the finishing functions must still rewrite the file and leave it
        // read-only afterwards.
        file.setPermissions(QFile::ReadOwner | QFile::ReadUser);
    }

    QByteArray text()
    {
        QFile file(m_path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    QTemporaryDir m_dir;
    QString m_path = m_dir.filePath(QStringLiteral("Список.rtf"));
};

TEST_F(OfficeWordTest, GridDocumentGetsOrientationAndHeadingsBeforeItsText)
{
    finishGridDocument(m_path, PageOrientation::Landscape,
                       {QStringLiteral("Parvenox"), QStringLiteral("Учреждение: ЦРБ {1}")});
    const QByteArray result = text();
    const qsizetype headings = result.indexOf("{\\pard\\plain\\fs20 Parvenox\\par}");
    ASSERT_GE(headings, 0);
    EXPECT_GT(headings, result.indexOf("{\\colortbl"));
    EXPECT_LT(headings, result.indexOf("Title"));
    EXPECT_TRUE(result.contains("\\u1059?\\u1095?\\u1088?"));  // "Учр" as Unicode escapes
    // Braces in heading text are escaped so they stay literal text rather than opening a group.
    EXPECT_TRUE(result.contains(" \\{1\\}\\par}"));
    EXPECT_TRUE(result.contains("\\paperw16838\\paperh11906\\landscape"));
    EXPECT_FALSE(result.contains("\\paperw11906"));  // the old portrait size is gone
    EXPECT_TRUE(result.contains("\\trowd\\trautofit1"));
    EXPECT_TRUE(result.contains("\\intbl\\fs20 A"));
    // Unescaped opening and closing braces must still balance after the insertions, or the groups
    // would not nest.
    EXPECT_EQ(result.count('{') - result.count("\\{"), result.count('}') - result.count("\\}"));
    EXPECT_FALSE(QFile::permissions(m_path) & QFile::WriteOwner);  // still read-only
}

TEST_F(OfficeWordTest, PortraitReplacesALandscapePage)
{
    finishGridDocument(m_path, PageOrientation::Landscape, {});
    // Running twice shows the orientation is replaced rather than added: only the portrait size
    // remains.
    finishGridDocument(m_path, PageOrientation::Portrait, {});
    const QByteArray result = text();
    EXPECT_FALSE(result.contains("\\landscape"));
    EXPECT_EQ(result.count("\\paperw11906\\paperh16838"), 1);
}

TEST_F(OfficeWordTest, TemplateDocumentOnlyFitsItsTable)
{
    finishTemplateDocument(m_path);
    QByteArray expected = kDocument;
    // The only change expected is the autofit control after the document's single row start.
    expected.replace("\\trowd", "\\trowd\\trautofit1");
    EXPECT_EQ(text(), expected);
}

TEST_F(OfficeWordTest, NotAnRtfFileIsRefused)
{
    const QString other = m_dir.filePath(QStringLiteral("plain.txt"));
    QFile file(other);
    file.open(QIODevice::WriteOnly);
    file.write("hello");
    file.close();
    EXPECT_ANY_THROW(finishTemplateDocument(other));
}

TEST(OfficeOpenTest, TheDesktopOpensTheFinishedFile)
{
    struct Recorder : OfficeDocumentOpener {
        // Records paths instead of opening them, so the test sees exactly what openDocument passes
        // on.
        void open(const QString& path) override { opened << path; }
        QStringList opened;
    } desktop;
    openDocument(desktop, QStringLiteral("/tmp/Parvenox/Список.rtf"));
    EXPECT_EQ(desktop.opened, QStringList{QStringLiteral("/tmp/Parvenox/Список.rtf")});
}

}  // namespace

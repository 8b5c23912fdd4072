/*
 * Builds RTF templates with RtfTemplateBuilder, fills them with RtfTemplateWriter, and compares
 * the written bytes with a golden file or with expected fragments. In a template, the text between
 * two [_] markers is a band repeated once per record, and [#] is the record number. [caption] is
 * replaced by the field at the same index in the field list, and name-value pairs replace their
 * names anywhere. Without a dataset every band is dropped.
 */
#include "core/AppError.h"
#include "db/Dataset.h"
#include "db/Numeric.h"
#include "reports/RtfTemplateBuilder.h"
#include "reports/RtfTemplateWriter.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace reports;

namespace {

db::Field field(const QString& name, db::FieldType type)
{
    db::Field result;
    result.name = name;
    result.type = type;
    return result;
}

// Three journal-like rows; ID is a field no caption names.
db::Dataset journalRows()
{
    // Called before Numeric values are wrapped in variants.
    db::registerNumericType();
    db::Dataset rows(QStringLiteral("select ..."), {field(QStringLiteral("ID"), db::FieldType::Integer),
                                                   field(QStringLiteral("DESCR"), db::FieldType::Text),
                                                   field(QStringLiteral("USERID"), db::FieldType::Text),
                                                   field(QStringLiteral("KO"), db::FieldType::Numeric)});
    // The braces in the first row must be escaped. The second row's leading backslash and the
    // third row's line break and № exercise the value escaping, and the second row's KO is null.
    rows.appendRow({qlonglong(7), QStringLiteral("Добавление {итоговой} заявки"), QStringLiteral("admin"),
                    QVariant::fromValue(db::Numeric(550, 2))});
    rows.appendRow({qlonglong(8), QStringLiteral("\\b Заявка отклонена\\b0"), QStringLiteral("Иванова"), QVariant()});
    rows.appendRow({qlonglong(9), QStringLiteral("Строка 1\r\nСтрока 2 № 3"), QStringLiteral("врач"),
                    QVariant::fromValue(db::Numeric(12, 0))});
    return rows;
}

// Paired by index with kFields: the caption inside brackets picks the field at the same position.
const QStringList kCaptions{QStringLiteral("Примечание"), QStringLiteral("Пользователь"), QStringLiteral("Количество")};
// Field names are matched without regard to case.
const QStringList kFields{QStringLiteral("descr"), QStringLiteral("USERID"), QStringLiteral("Ko")};

class RtfTemplateTest : public ::testing::Test {
protected:
    // Writes to one fixed path per test and reads the file back. Each call overwrites the previous
    // output.
    QByteArray written(const QByteArray& rtfTemplate, const db::Dataset* rows, const RtfTemplateWriter::Pairs& pairs = {},
                       const QStringList& captions = kCaptions)
    {
        RtfTemplateWriter::write(rtfTemplate, m_path, rows, captions, kFields, pairs);
        QFile file(m_path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir m_dir;
    QString m_path = m_dir.filePath(QStringLiteral("out.rtf"));
};

TEST_F(RtfTemplateTest, NumberedTableMatchesTheGoldenDocument)
{
    const db::Dataset rows = journalRows();
    // The arguments after the captions turn the card layout off and record numbers on.
    const QByteArray rtfTemplate =
        RtfTemplateBuilder::build(QStringLiteral("История изменений\r\nЗаявка {№ 5}"), kCaptions, false, true);
    EXPECT_EQ(written(rtfTemplate, &rows), testsupport::readFixture(QStringLiteral("rtf/numbered-table.rtf")));
}

TEST_F(RtfTemplateTest, NumberedTableHasFourEqualCells)
{
    const QByteArray text = RtfTemplateBuilder::build(QStringLiteral("T"), kCaptions, false, true);
    // The number column plus three captions give four equal widths of 2103, ending at 8412.
    EXPECT_TRUE(text.contains("\\cellx2103\\clvertalt"));
    EXPECT_TRUE(text.contains("\\cellx4206\\clvertalt"));
    EXPECT_TRUE(text.contains("\\cellx6309\\clvertalt"));
    EXPECT_TRUE(text.contains("\\cellx8412\\pard"));
    EXPECT_EQ(text.count("\\cellx"), 4);
    // The template is a single line, with no CR LF.
    EXPECT_FALSE(text.contains("\r\n"));
}

TEST_F(RtfTemplateTest, TableWithoutNumbersOpensNoCellBeforeTheFirstCaption)
{
    const QByteArray text = RtfTemplateBuilder::build(QStringLiteral("T"), {QStringLiteral("A"), QStringLiteral("B")}, false, false);
    // Two columns of 4207 each end at 8414.
    EXPECT_TRUE(text.contains("\\cellx4207\\clvertalt"));
    EXPECT_TRUE(text.contains("\\cellx8414\\pard"));
    // The header's last cell holds the first [_] and the value row's last cell holds the second.
    // The repeated band therefore covers the closing of one row and the value cells of the next.
    EXPECT_TRUE(text.contains("\\adjustright A\\cell B[_]\\cell \\row [A]\\cell [B][_]\\cell \\row \\pard \\par }"));
    EXPECT_FALSE(text.contains("[#]"));
}

TEST_F(RtfTemplateTest, CardLayoutRepeatsCaptionValueLinesPerRecord)
{
    const db::Dataset rows = journalRows();
    const QByteArray rtfTemplate =
        RtfTemplateBuilder::build(QStringLiteral("Т"), {QStringLiteral("Пользователь")}, true, true);
    // Each record block starts with a number line, followed by a caption-and-value line for each
    // caption, all inside one band.
    EXPECT_TRUE(rtfTemplate.endsWith("\\'d2\\par [_]\\par \\'b9 \\'ef/\\'ef: [#]\\par "
                                     "\\'cf\\'ee\\'eb\\'fc\\'e7\\'ee\\'e2\\'e0\\'f2\\'e5\\'eb\\'fc: "
                                     "[\\'cf\\'ee\\'eb\\'fc\\'e7\\'ee\\'e2\\'e0\\'f2\\'e5\\'eb\\'fc][_]\\par }"));
    const QByteArray text = written(rtfTemplate, &rows);
    const QByteArray user = "\\'cf\\'ee\\'eb\\'fc\\'e7\\'ee\\'e2\\'e0\\'f2\\'e5\\'eb\\'fc: ";
    EXPECT_TRUE(text.contains("\\par \\'b9 \\'ef/\\'ef: 1\\par " + user + "admin"));
    // The third record closes the document, with its user name written as raw code-page bytes.
    EXPECT_TRUE(text.contains("\\par \\'b9 \\'ef/\\'ef: 3\\par " + user + "\xe2\xf0\xe0\xf7\\par }"));
    // No marker survives the filling.
    EXPECT_FALSE(text.contains("[_]"));
}

TEST_F(RtfTemplateTest, PairsReplaceTheirEscapedNamesWithPlainValues)
{
    // The template holds the pair's name in escaped code-page form. The CR LF before \par is
    // dropped from the output.
    const QByteArray rtfTemplate = "{\\rtf1 \\'d3\\'f1\\'eb: [\\'d3\\'f1\\'eb\\'ee\\'e2\\'e8\\'ff]\r\n\\par }";
    const QByteArray text = written(rtfTemplate, nullptr, {{QStringLiteral("[Условия]"), QStringLiteral("Год {2027}")}});
    // The value is written as raw bytes, with its braces left as they are.
    EXPECT_EQ(text, "{\\rtf1 \\'d3\\'f1\\'eb: \xc3\xee\xe4 {2027}\\par }");
}

TEST_F(RtfTemplateTest, EveryMarkerPairIsABandAndWithoutRowsBandsAreLeftOut)
{
    const db::Dataset rows = journalRows();
    const QByteArray rtfTemplate = "a[_]<[#]>[_]b[_]([USERID])[_]c";
    const QStringList captions{QStringLiteral("x"), QStringLiteral("USERID")};
    // Each band repeats once per record before the text that follows it. By position, caption x
    // maps to descr and caption USERID maps to USERID.
    EXPECT_EQ(written(rtfTemplate, &rows, {}, captions), "a<1><2><3>b(admin)(\xc8\xe2\xe0\xed\xee\xe2\xe0)(\xe2\xf0\xe0\xf7)c");
    // With no dataset both bands vanish, and only the text outside them remains.
    EXPECT_EQ(written(rtfTemplate, nullptr, {}, captions), "abc");
}

TEST_F(RtfTemplateTest, AValueHoldingAPlaceholderIsWrittenAsItIs)
{
    db::Dataset rows(QStringLiteral("select ..."), {field(QStringLiteral("DESCR"), db::FieldType::Text),
                                                   field(QStringLiteral("USERID"), db::FieldType::Text)});
    rows.appendRow({QStringLiteral("see [USERID]"), QStringLiteral("admin")});
    const QStringList captions{QStringLiteral("DESCR"), QStringLiteral("USERID")};
    // The substituted value is not scanned again, so the [USERID] inside it stays literal.
    EXPECT_EQ(written("[_][DESCR]|[USERID][_]", &rows, {}, captions), "see [USERID]|admin");
}

TEST_F(RtfTemplateTest, AFileThatCannotBeWrittenIsAnError)
{
    const QString path = m_dir.filePath(QStringLiteral("missing/out.rtf"));
    // The parent folder does not exist, so the write throws and leaves no file behind.
    EXPECT_THROW(RtfTemplateWriter::write("{\\rtf1 }", path, nullptr, {}, {}), core::AppError);
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace

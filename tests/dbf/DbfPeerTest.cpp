// Files written by the component, read back by an independent reader (Debian's python3-dbf).

#include "files/dbf/DbfTable.h"
#include "support/CaseName.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using files::DbfCodePage;
using files::DbfFieldType;
using files::DbfTable;

namespace {

// Runs the reader script under the configured interpreter with the file path and the codec name,
// and waits up to 60 seconds. A nonzero exit fails the test and prints the reader's stderr. Output
// that is not a JSON object yields an empty object, so the later comparisons fail.
QJsonObject readWithPeer(const QString& path, const QString& codepage)
{
    QProcess peer;
    peer.start(QStringLiteral(PARVENOX_PEER_PYTHON), {QStringLiteral(PARVENOX_PEER_READER), path, codepage});
    peer.waitForFinished(60000);
    EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(peer.readAllStandardOutput()).object();
}

// Builds a JSON array from a braced list, so the expected rows read like literals.
QJsonArray row(std::initializer_list<QJsonValue> values)
{
    return QJsonArray(values);
}

// The code page to write, the mark byte the reader should report, and the codec name handed to the
// reader.
struct PeerCase {
    const char* name;
    DbfCodePage page;
    int mark;
    const char* peerCodepage;
};

class DbfPeer : public testing::TestWithParam<PeerCase> {};

TEST_P(DbfPeer, ReadsTheFieldsValuesAndCodePageMark)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SP_MNN.DBF"));
    DbfTable dbf;
    dbf.setTableName(path);
    dbf.addField(QStringLiteral("name_mnn_rus"), DbfFieldType::Character, 0, 30);
    dbf.addField(QStringLiteral("KO"), DbfFieldType::Numeric, 2, 10);
    dbf.addField(QStringLiteral("CNT"), DbfFieldType::Numeric, 0, 5);
    dbf.addField(QStringLiteral("DT"), DbfFieldType::Date, 0, 8);
    dbf.addField(QStringLiteral("FL"), DbfFieldType::Logical, 0, 1);
    dbf.addField(QStringLiteral("PRICE"), DbfFieldType::Float, 3, 12);
    dbf.createTable();
    // Called after createTable and before any record exists, so the mark lands in the new file's
    // header.
    dbf.writeCodePageMark(GetParam().page);
    // The middle row sets every field to an empty string. The reader then sees an empty name and
    // null for each other field.
    const QStringList values[] = {
        {QStringLiteral("Ацетилсалициловая кислота"), QStringLiteral("12,5"), QStringLiteral("7"),
         QStringLiteral("01.02.2027"), QStringLiteral("yes"), QStringLiteral("1.5")},
        {QString(), QString(), QString(), QString(), QString(), QString()},
        {QStringLiteral("Ёлка \"№1\""), QStringLiteral("-0.5"), QStringLiteral("0"), QStringLiteral("31.12.1999"),
         QStringLiteral("no"), QStringLiteral("1234.5678")},
    };
    for (const QStringList& record : values) {
        dbf.append();
        for (int n = 1; n <= record.size(); ++n)
            dbf.setFieldData(n, record[n - 1]);
        // Each record is posted right after its append.
        dbf.post();
    }
    dbf.close();

    const QJsonObject seen = readWithPeer(path, QString::fromLatin1(GetParam().peerCodepage));
    EXPECT_EQ(seen[u"mark"].toInt(), GetParam().mark);
    // The 12-letter name comes back cut to 10 characters and upper-cased.
    const QJsonArray fields = {row({"NAME_MNN_R", "C", 30, 0}), row({"KO", "N", 10, 2}), row({"CNT", "N", 5, 0}),
                               row({"DT", "D", 8, 0}), row({"FL", "L", 1, 0}), row({"PRICE", "F", 12, 3})};
    EXPECT_EQ(seen[u"fields"].toArray(), fields);
    // Each row starts with the deleted flag. Numbers come back with a dot as the decimal
    // separator, dates in ISO form, logicals as T or F. PRICE with 3 decimals turns 1234.5678 into
    // 1234.568.
    const QJsonArray records = {
        row({false, QStringLiteral("Ацетилсалициловая кислота"), "12.5", "7", "2027-02-01", "T", "1.5"}),
        row({false, "", QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue()}),
        row({false, QStringLiteral("Ёлка \"№1\""), "-0.5", "0", "1999-12-31", "F", "1234.568"}),
    };
    EXPECT_EQ(seen[u"records"].toArray(), records) << QJsonDocument(seen).toJson().toStdString();
}

// The test runs once per code page, each run named by testsupport::CaseName.
INSTANTIATE_TEST_SUITE_P(CodePages, DbfPeer,
                         testing::Values(PeerCase{"Dos866", DbfCodePage::Oem, 38, "cp866"},
                                         PeerCase{"Windows1251", DbfCodePage::Windows, 87, "cp1251"}),
                         testsupport::CaseName());

}  // namespace

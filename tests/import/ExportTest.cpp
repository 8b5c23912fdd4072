// Reference export: query results written as DBF files in the DOS code page, read back by the
// load and by an independent reader (Debian's python3-dbf).

#include "ImportTestSupport.h"

#include "core/AppError.h"
#include "support/ScriptedPrompts.h"
#include "db/Script.h"
#include "files/dbf/DbfError.h"
#include "files/export/DbfFieldMapping.h"
#include "files/export/DosFieldText.h"
#include "files/export/QueryExport.h"
#include "files/export/ReferenceExport.h"
#include "files/import/ReferenceImport.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using importtest::exec;
using importtest::scalar;

namespace {

// Reads a DBF with an independent Python reader, telling it the text is in cp866. The reader
// prints a JSON object with the mark byte, the fields as name, type, width and decimals, and the
// records, each with a leading flag before its values.
QJsonObject readWithPeer(const QString& path)
{
    QProcess peer;
    peer.start(QStringLiteral(PARVENOX_PEER_PYTHON), {QStringLiteral(PARVENOX_PEER_READER), path, QStringLiteral("cp866")});
    peer.waitForFinished(60000);
    // A reader that fails prints its error here and yields an empty object, so the comparisons
    // that follow fail too.
    EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(peer.readAllStandardOutput()).object();
}

// Builds one expected JSON row from a brace list, such as a field given as name, type, width and
// decimals.
QJsonArray row(std::initializer_list<QJsonValue> values)
{
    return QJsonArray(values);
}

// Every row of a table as text, in key order, for comparing two databases.
QStringList tableRows(db::Database& database, const QString& table, const QString& order)
{
    db::Statement statement(database, QStringLiteral("select * from %1 order by %2").arg(table, order));
    const db::Dataset rows = statement.open();
    QStringList result;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList values;
        for (int c = 0; c < rows.columnCount(); ++c) {
            const QVariant& value = rows.value(r, c);
            // Values are trimmed, so the padding of fixed-width text does not count. A value that
            // is not valid is printed as <null>, so a null and an empty string compare as
            // different.
            values << (value.isValid() ? value.toString().trimmed() : QStringLiteral("<null>"));
        }
        // One line per row, with the columns joined by '|'.
        result << values.join(u'|');
    }
    return result;
}

class ExportTest : public ::testing::Test {
protected:
    // Adds six rows: two to S_TYPE, one to S_SENDER, two to S_ALC and one to S_KATL. Between them
    // they have quotes inside names, a null date, null numbers and a timestamp.
    void seedReferences()
    {
        db::Database& database = m_db.database();
        exec(database, QStringLiteral("insert into S_TYPE (TYPEID, NAME, DEL) values ('200', 'Водка', '-')"));
        // Double quotes inside a value must survive the export and the load back.
        exec(database, QStringLiteral("insert into S_TYPE (TYPEID, NAME, DEL) values ('261', 'Сидр \"Яблочный\"', '+')"));
        exec(database, QStringLiteral("insert into S_SENDER (INN, KPP, NAME, LICDATE_B, LICDATE_E, DEL) "
                                      "values ('7701000001', '770101001', 'ООО \"Ромашка\"', '2024-02-01', null, '-')"));
        exec(database, QStringLiteral("insert into S_ALC (EGAIS, NAME, TYPEID, VOLUME, ALCVOL, DEL) "
                                      "values ('0001', 'Настойка рябиновая', '200', 0.5, 40.25, '-')"));
        // This row leaves TYPEID and ALCVOL null, so both the text and the numeric forms of a null
        // go through the round trip.
        exec(database, QStringLiteral("insert into S_ALC (EGAIS, NAME, TYPEID, VOLUME, ALCVOL, DEL) "
                                      "values ('0002', 'Бальзам', null, 1.75, null, '-')"));
        exec(database, QStringLiteral("insert into S_KATL (C_KATL, NAME_KATL, LTYPE, DEL, CHANGEDATE) "
                                      "values ('081', 'Инвалиды войны', 1, '-', '2024-03-04 05:06:07')"));
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    testsupport::TestDatabase m_db;
    QTemporaryDir m_dir;
};

TEST_F(ExportTest, ExportedReferencesLoadBackIntoAnotherDatabaseUnchanged)
{
    seedReferences();
    const QStringList tables = {QStringLiteral("S_TYPE"), QStringLiteral("S_SENDER"), QStringLiteral("S_ALC"),
                                QStringLiteral("s_katl")};
    const QString folder = path(QStringLiteral("out/refs"));
    // The six seeded rows (2 + 1 + 2 + 1) are the whole of what is exported, since the fixture's
    // database starts with these tables empty.
    EXPECT_EQ(files::exportReferences(m_db.database(), folder, tables).rows, 6);
    QStringList written;
    for (const QString& table : tables)
        written << QDir(folder).filePath(table.toUpper() + QStringLiteral(".DBF"));
    for (const QString& file : written)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();

    testsupport::TestDatabase other;
    testsupport::ScriptedPrompts prompts;
    importtest::RecordingProgress progress;
    // The load goes into a second, separate database, with admin as the user and a log file in the
    // test folder.
    files::ReferenceImport loader({other.database(), prompts, QStringLiteral("admin"), path(QStringLiteral("Import_log.txt")), {}},
                                  progress);
    loader.loadUnattended(written);
    // Any failed record would make the unattended load keep nothing, so the comparison below only
    // makes sense with zero errors.
    ASSERT_EQ(loader.counts().errors, 0) << loader.resultText().join(u'\n').toStdString();
    EXPECT_EQ(loader.counts().added, 6);
    for (const auto& [table, key] : {std::pair{"S_TYPE", "TYPEID"}, std::pair{"S_SENDER", "INN"}, std::pair{"S_ALC", "EGAIS"},
                                     std::pair{"S_KATL", "C_KATL"}}) {
        // Each table is compared row by row, in key order, between the two databases.
        EXPECT_EQ(tableRows(other.database(), QString::fromLatin1(table), QString::fromLatin1(key)),
                  tableRows(m_db.database(), QString::fromLatin1(table), QString::fromLatin1(key)))
            << table;
    }
}

TEST_F(ExportTest, TheIndependentReaderSeesTheOemMarkFieldsAndValues)
{
    seedReferences();
    const QString folder = path(QStringLiteral("out"));
    files::exportReferences(m_db.database(), folder, {QStringLiteral("S_ALC"), QStringLiteral("S_KATL")});

    const QJsonObject alc = readWithPeer(QDir(folder).filePath(QStringLiteral("S_ALC.DBF")));
    // The mark byte must be 38, the same value the import tests treat as the OEM mark.
    EXPECT_EQ(alc[u"mark"].toInt(), 38);
    // Double and decimal columns such as VOLUME and ALCVOL become numeric fields of width 18 with
    // 5 decimals. Columns the seed never filled, such as GROUPID and PRINN, are still written as
    // fields.
    const QJsonArray alcFields = {row({"EGAIS", "C", 20, 0}), row({"NAME", "C", 250, 0}), row({"TYPEID", "C", 10, 0}),
                                  row({"GROUPID", "C", 10, 0}), row({"PRINN", "C", 12, 0}), row({"VOLUME", "N", 18, 5}),
                                  row({"ALCVOL", "N", 18, 5}), row({"DEL", "C", 1, 0})};
    EXPECT_EQ(alc[u"fields"].toArray(), alcFields);
    // The leading false is each record's flag. A null text column reads back as an empty string,
    // but a null number reads back as JSON null.
    const QJsonArray alcRecords = {
        row({false, "0001", QStringLiteral("Настойка рябиновая"), "200", "", "", "0.5", "40.25", "-"}),
        row({false, "0002", QStringLiteral("Бальзам"), "", "", "", "1.75", QJsonValue(), "-"})};
    EXPECT_EQ(alc[u"records"].toArray(), alcRecords) << QJsonDocument(alc).toJson().toStdString();

    // VARCHAR(80) keeps its length; a timestamp is text of 25 characters; an integer is 10.0.
    const QJsonObject katl = readWithPeer(QDir(folder).filePath(QStringLiteral("S_KATL.DBF")));
    const QJsonArray katlFields = {row({"C_KATL", "C", 3, 0}),  row({"NAME_KATL", "C", 80, 0}), row({"LTYPE", "N", 10, 0}),
                                   row({"CODES", "C", 202, 0}), row({"FRLLO_ID", "C", 20, 0}),  row({"DEL", "C", 1, 0}),
                                   row({"CHANGEDATE", "C", 25, 0})};
    EXPECT_EQ(katl[u"fields"].toArray(), katlFields);
    // Index 7 is CHANGEDATE: the seventh field, pushed one place along by the record's leading
    // flag. The timestamp is written day first, as day.month.year followed by the time.
    EXPECT_EQ(katl[u"records"].toArray()[0].toArray()[7].toString(), QStringLiteral("04.03.2024 05:06:07"));
}

TEST_F(ExportTest, ColumnTypesMapToTheirFieldsAndNullsStayBlank)
{
    // One column of each kind. BIN is binary and must not appear among the exported fields, while
    // NOTE is text and becomes a character field of 255.
    db::runScript(m_db.database(),
                  QStringLiteral("create table T_KINDS (S smallint, I integer, B bigint, D double precision, "
                                 "N numeric(15,2), DT date, T time, NOTE blob sub_type text, BIN blob sub_type 0, "
                                 "DEL char(1));"));
    exec(m_db.database(), QStringLiteral("insert into T_KINDS values (1, 2, 3, 1.5, 12.5, '2027-02-01', '10:20:30', "
                                         "'заметка', 'x', '-')"));
    // The second row is null everywhere but its DEL mark, and "nulls last" sorts it after the
    // first row.
    exec(m_db.database(), QStringLiteral("insert into T_KINDS (DEL) values ('+')"));
    const QString file = path(QStringLiteral("T_KINDS.DBF"));
    const files::QueryExportResult result =
        files::QueryExport(m_db.database(), QStringLiteral("select * from T_KINDS order by S nulls last"), file);
    EXPECT_EQ(result.rows, 2);
    // Of the two rows exported, only the one whose DEL is '-' counts as live; the row marked '+'
    // does not.
    EXPECT_EQ(result.live, 1);

    const QJsonObject seen = readWithPeer(file);
    // smallint and integer become N 10.0; bigint, double and numeric become N 18.5; a date becomes
    // D 8; a time is text of 25.
    const QJsonArray fields = {row({"S", "N", 10, 0}),  row({"I", "N", 10, 0}), row({"B", "N", 18, 5}),
                               row({"D", "N", 18, 5}),  row({"N", "N", 18, 5}), row({"DT", "D", 8, 0}),
                               row({"T", "C", 25, 0}),  row({"NOTE", "C", 255, 0}), row({"DEL", "C", 1, 0})};
    EXPECT_EQ(seen[u"fields"].toArray(), fields);

    files::DbfTable dbf;
    dbf.setTableName(file);
    dbf.open();
    // Read back through the project's own DBF reader, numbers carry five decimals with a comma, so
    // bigint 3 reads as "3,00000". A date reads as day.month.year.
    const QStringList first = {"1", "2", "3,00000", "1,50000", "12,50000", "01.02.2027", "10:20:30", QStringLiteral("заметка"), "-"};
    for (int n = 1; n <= dbf.fieldCount(); ++n)
        EXPECT_EQ(dbf.fieldData(n), first[n - 1]) << n;
    dbf.next();
    // The loop stops before the last field, DEL, which holds '+'; every other field of the null
    // row reads back empty.
    for (int n = 1; n < dbf.fieldCount(); ++n)
        EXPECT_EQ(dbf.fieldData(n), QString()) << n;
}

TEST_F(ExportTest, RefusesWithoutAFolderOrAKnownTableAndCountsNothingForNoTable)
{
    try {
        // A folder of a single space counts as no folder at all.
        files::exportReferences(m_db.database(), QStringLiteral(" "), {QStringLiteral("S_TYPE")});
        FAIL() << "no error";
    } catch (const core::AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Укажите имя файла для выгрузки!"));
    }
    try {
        // A name containing a quote and a second statement is reported as an unknown table, quoted
        // just as it was given.
        files::exportReferences(m_db.database(), path(QStringLiteral("x")), {QStringLiteral("S_TYPE\" ; drop table S_TYPE")});
        FAIL() << "no error";
    } catch (const core::AppError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Таблицы \"S_TYPE\" ; drop")));
    }
    // An empty list of tables is no error: nothing is written and the count is 0.
    EXPECT_EQ(files::exportReferences(m_db.database(), path(QStringLiteral("y")), {}).rows, 0);
}

TEST(ExportTextTest, TypographyTheDosPageLacksBecomesPlain)
{
    // The width of 250 leaves room for every longer replacement, such as three dots for the
    // ellipsis. № is in the DOS page and stays as it is.
    const files::DosFieldText fitted = files::dosFieldText(QStringLiteral("«Аптека» — №1… ‘да’"), 250);
    EXPECT_EQ(fitted.text, QStringLiteral("\"Аптека\" - №1... 'да'"));
    EXPECT_TRUE(fitted.changed);
}

// Text the DOS page lacks never stops a table: each value is written as close as the page
// allows and the export counts the values it had to change.
struct SignCase {
    const char* name;
    QString stored;   // in the database
    QString written;  // read back from the file
};

// Each case is one row of T_SIGNS. The first five lose or change characters; the last holds only
// characters the DOS page has and is written unchanged.
const SignCase kSignCases[] = {
    {"CommonSigns", QStringLiteral("Absolut® Vodka™ ©2020 §1"), QStringLiteral("Absolut(R) Vodka(TM) (C)2020 п.1")},
    {"Euro", QStringLiteral("Цена 5 €"), QStringLiteral("Цена 5 EUR")},
    {"Typography", QStringLiteral("«Аптека» — №1…"), QStringLiteral("\"Аптека\" - №1...")},
    {"LettersOfOtherAlphabets", QStringLiteral("Іван Ґонта"), QStringLiteral("Iван Гонта")},
    {"NoCloseForm", QStringLiteral("¶ 3"), QStringLiteral("? 3")},
    {"ThePageHoldsThem", QStringLiteral("№ 7, 36,6° Ёж Її"), QStringLiteral("№ 7, 36,6° Ёж Її")},
};

TEST_F(ExportTest, SignsTheDosPageLacksAreWrittenCloseAndCounted)
{
    // The NAME column is wide enough for every close form. SHORT_NAME, at five characters, is not.
    db::runScript(m_db.database(), QStringLiteral("create table T_SIGNS (ID integer, NAME varchar(40), SHORT_NAME varchar(5));"));
    int id = 0;
    for (const SignCase& c : kSignCases)
        exec(m_db.database(), QStringLiteral("insert into T_SIGNS (ID, NAME) values (:ID, :NAME)"),
             {{QStringLiteral("ID"), ++id}, {QStringLiteral("NAME"), c.stored}});
    // A close form longer than its field gives way to one character per sign.
    exec(m_db.database(), QStringLiteral("insert into T_SIGNS (ID, SHORT_NAME) values (:ID, :NAME)"),
         {{QStringLiteral("ID"), ++id}, {QStringLiteral("NAME"), QStringLiteral("A®B«C")}});

    const QString folder = path(QStringLiteral("signs"));
    const files::ReferenceExportResult result = files::exportReferences(m_db.database(), folder, {QStringLiteral("T_SIGNS")});
    // There are seven rows: ids 1 to 6 from the cases and id 7 for the short name.
    EXPECT_EQ(result.rows, id);
    EXPECT_EQ(result.changedValues, id - 1);  // all but the one the page holds
    // The message has two lines joined by CR LF: the row count, then the count of values in which
    // missing characters were replaced with close ones or with "?".
    EXPECT_EQ(files::referenceExportMessage(result),
              QStringLiteral("Выгружено записей: %1\r\nЗначений, в которых символы, отсутствующие в кодировке DOS, "
                             "заменены на близкие или \"?\": %2").arg(id).arg(id - 1));

    files::DbfTable dbf;
    dbf.setTableName(QDir(folder).filePath(QStringLiteral("T_SIGNS.DBF")));
    dbf.open();
    for (const SignCase& c : kSignCases) {
        // Field 2 is NAME. The cursor moves one row per case, so it ends on row 7.
        EXPECT_EQ(dbf.fieldData(2), c.written) << c.name;
        dbf.next();
    }
    // Spelled out as A(R)B"C, the value would take seven characters and not fit in five. So each
    // sign gives way to a single character: ® to ? and « to ".
    EXPECT_EQ(dbf.fieldData(3), QStringLiteral("A?B\"C"));
    EXPECT_TRUE(dbf.atEnd());
}

TEST_F(ExportTest, ANumberTooLongForItsFieldIsNamedWithItsFieldAndWidth)
{
    db::runScript(m_db.database(), QStringLiteral("create table T_BIG (ID integer, AMOUNT double precision);"));
    // Written with five decimals, 1e15 needs 16 digits, a point and 5 more, 22 characters, which
    // does not fit in the 18 of AMOUNT.
    exec(m_db.database(), QStringLiteral("insert into T_BIG (ID, AMOUNT) values (1, 1e15)"));
    try {
        files::exportReferences(m_db.database(), path(QStringLiteral("big")), {QStringLiteral("T_BIG")});
        FAIL() << "no error";
    } catch (const files::DbfError& error) {
        // The error comes from the DBF layer, not as an AppError. It gives row 1 and field 2, then
        // the number, the field's name, its width and its decimals.
        EXPECT_EQ(error.message(), QStringLiteral("SetFieldData: Недопустимый размер данных\rРяд: 1, Поле: 2\r\n"
                                                  "Число 1e+15 не помещается в поле AMOUNT шириной 18 (знаков после точки: 5)"));
    }
}

// The users' passwords and the passwords among the settings stay out of an export unless asked
// for; a file that holds them is for its owner's eyes only.
TEST_F(ExportTest, PasswordsAreWrittenOnlyWhenAskedAndThenForTheOwnerOnly)
{
    exec(m_db.database(), QStringLiteral("insert into SP_USER (NAME, PASSW, FROLE, WREG) values ('u1', 'Zx81secr', 'b', '-')"));
    // ServicePassword must be left out of a plain export, while the ordinary LPU setting next to
    // it must still be written.
    exec(m_db.database(), QStringLiteral("insert into SPARAMS (FIDENT, FVALUE) values ('ServicePassword', 'svc-secret')"));
    exec(m_db.database(), QStringLiteral("insert into SPARAMS (FIDENT, FVALUE) values ('LPU', '0101001')"));
    const QStringList tables = {QStringLiteral("SP_USER"), QStringLiteral("SPARAMS")};
    const auto fileText = [](const QString& file) {
        QFile bytes(file);
        return bytes.open(QIODevice::ReadOnly) ? bytes.readAll() : QByteArray();
    };
    const auto mode = [](const QString& file) {
        struct stat info {};
        // Gives the nine permission bits from stat, or -1 when the file cannot be found.
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    // With umask 022, a file created the ordinary way gets 0644, which the plain export is
    // expected to have. The previous umask is put back at the end of the test.
    const mode_t umaskBefore = ::umask(022);

    const QDir plain(path(QStringLiteral("plain")));
    files::exportReferences(m_db.database(), plain.path(), tables);
    const QJsonObject users = readWithPeer(plain.filePath(QStringLiteral("SP_USER.DBF")));
    for (const QJsonValue field : users[u"fields"].toArray())
        EXPECT_NE(field.toArray()[0].toString(), QStringLiteral("PASSW"));
    // The secrets are plain ASCII, so their bytes are the same in the DOS page and can be searched
    // for in the raw file.
    EXPECT_FALSE(fileText(plain.filePath(QStringLiteral("SP_USER.DBF"))).contains("Zx81secr"));
    EXPECT_FALSE(fileText(plain.filePath(QStringLiteral("SPARAMS.DBF"))).contains("svc-secret"));
    EXPECT_TRUE(fileText(plain.filePath(QStringLiteral("SPARAMS.DBF"))).contains("0101001"));
    EXPECT_EQ(mode(plain.filePath(QStringLiteral("SP_USER.DBF"))), 0644);

    const QDir secret(path(QStringLiteral("secret")));
    // ExportPasswords::Written puts both kinds of password back in. Each file that holds them must
    // then be 0600, whatever the umask allows.
    files::exportReferences(m_db.database(), secret.path(), tables, files::ExportPasswords::Written);
    EXPECT_TRUE(fileText(secret.filePath(QStringLiteral("SP_USER.DBF"))).contains("Zx81secr"));
    EXPECT_TRUE(fileText(secret.filePath(QStringLiteral("SPARAMS.DBF"))).contains("svc-secret"));
    EXPECT_EQ(mode(secret.filePath(QStringLiteral("SP_USER.DBF"))), 0600);
    EXPECT_EQ(mode(secret.filePath(QStringLiteral("SPARAMS.DBF"))), 0600);
    ::umask(umaskBefore);
}

TEST(ExportListTest, TheNineReferencesInTheirOrder)
{
    QStringList tables;
    for (const files::ExportedReference& reference : files::exportedReferences())
        tables << reference.table;
    // exportedReferences lists exactly these nine tables, in this order.
    EXPECT_EQ(tables, (QStringList{"S_TYPE", "S_SUBJECT", "S_SENDER", "S_REGION", "S_COUNTRY", "S_ALC", "S_PRODUCER",
                                   "S_PROVIDER", "S_GROUPS"}));
}

}  // namespace

/*
 * Checks a freshly built database against what the program expects of its structure: every table
 * and column listed in the schema-expected.txt fixture, a version number above a set limit, the
 * defaults and status reset of register rows, timestamps filled by the database, and the user
 * message of a CHECK constraint. The column check reads the catalogue through the isql-fb client
 * in a separate process, so the test's own connection must be closed before that client runs.
 */
#include "db/Statement.h"
#include "support/TestDatabase.h"

#include <QProcess>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

using db::Statement;

namespace {

// The columns of every user table, as Firebird's own command-line client lists them.
QSet<QString> columnsSeenByIsql(const QString& path)
{
    // -q suppresses the prompts and -ch UTF8 makes the client return names as UTF-8; the query is
    // sent on standard input, and closing the write channel ends the session.
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), path});
    // With headings off, each result row is one line of the form TABLE COLUMN, and system_flag 0
    // keeps only user tables, so a line such as WREG_PEOPLE IDP becomes one entry of the set.
    isql.write("set heading off;\n"
               "select trim(f.rdb$relation_name) || ' ' || trim(f.rdb$field_name) from rdb$relation_fields f "
               "join rdb$relations r on r.rdb$relation_name = f.rdb$relation_name where r.rdb$system_flag = 0;\n");
    isql.closeWriteChannel();
    isql.waitForFinished(60000);
    QSet<QString> columns;
    // Blank lines and padding from the output are dropped; if the client fails or runs past 60
    // seconds, the set simply stays empty.
    for (const QString& line : QString::fromUtf8(isql.readAllStandardOutput()).split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            columns.insert(trimmed);
    }
    return columns;
}

TEST(Schema, HoldsEveryTableAndColumnTheProgramUses)
{
    testsupport::TestDatabase fixture;
    const QString path = fixture.path();
    fixture.database().disconnect();  // the embedded engine gives the file to one process at a time
    const QSet<QString> columns = columnsSeenByIsql(path);
    // An empty set means the client produced nothing at all; without this check, that would show
    // up as every expected column missing.
    ASSERT_FALSE(columns.isEmpty()) << "isql-fb listed nothing";
    QStringList missing;
    for (const QString& line : QString::fromUtf8(testsupport::readFixture(QStringLiteral("schema-expected.txt"))).split(u'\n')) {
        // simplified() collapses runs of spaces, so an expected line written with extra spacing
        // still matches the single-space form that isql prints.
        const QString wanted = line.simplified();
        if (!wanted.isEmpty() && !columns.contains(wanted))
            missing.append(wanted);
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

TEST(Schema, VersionIsNewerThanTheReadOnlyLimit)
{
    testsupport::TestDatabase fixture;
    const QVariant version = Statement(fixture.database(), QStringLiteral("Select DB_VERSION from DB_INFO")).scalar();
    // DB_VERSION is read as text and then turned into a number; text that is not a number gives 0
    // and fails the check.
    EXPECT_GT(version.toString().toInt(), 430);
}

TEST(Schema, RegisterRowsKeepTheirUploadStateAndTime)
{
    testsupport::TestDatabase fixture;
    auto& database = fixture.database();
    Statement(database, QStringLiteral("insert into WREG_PEOPLE (IDP, FAM, USERID) values (1, 'ИВАНОВ', 'admin')")).execute();
    // The query is re-run on each call, so every check sees what the database holds after the last
    // statement.
    auto row = [&] {
        return Statement(database, QStringLiteral("select STATUS, DEL, TS from WREG_PEOPLE where IDP = 1")).open();
    };
    db::Dataset inserted = row();
    // Only IDP, FAM and USERID are given, so STATUS 0, DEL '-' and a valid TS all come from the
    // database itself.
    EXPECT_EQ(inserted.value(0, 0).toInt(), 0);
    EXPECT_EQ(inserted.value(0, 1).toString(), QStringLiteral("-"));
    EXPECT_TRUE(inserted.value(0, 2).toDateTime().isValid());

    // The upload marks a row accepted without making it look changed.
    Statement(database, QStringLiteral("update WREG_PEOPLE set STATUS = 2 where IDP = 1")).execute();
    EXPECT_EQ(row().value(0, 0).toInt(), 2);
    // A change of the data puts it back in the queue of the next upload.
    Statement(database, QStringLiteral("update WREG_PEOPLE set IM = 'ПЁТР' where IDP = 1")).execute();
    EXPECT_EQ(row().value(0, 0).toInt(), 0);
}

TEST(Schema, JournalAndRequestsGetTheirTimesFromTheDatabase)
{
    testsupport::TestDatabase fixture;
    auto& database = fixture.database();
    Statement(database, QStringLiteral(
        "insert into JOURNAL (ID, USERID, OPER, OBJ, OBJID, DESCR) values (gen_id(g_autoinc, 1), 'admin', 'I', 'REQUEST', '1', 'x')")).execute();
    // TS is not in the insert, so a valid time proves the database filled it.
    EXPECT_TRUE(Statement(database, QStringLiteral("select TS from JOURNAL")).scalar().toDateTime().isValid());
    Statement(database, QStringLiteral(
        "insert into REQUEST (ID, NAME, DATE_REQ, DATE_VER, LTYPE, USERID, COMMON, LPU) "
        "values (1, 'Заявка', '2027-01-01', '2026-12-01', 1, 'admin', '-', '0101001')")).execute();
    // CHANGEDATE is likewise absent from the insert.
    EXPECT_TRUE(Statement(database, QStringLiteral("select CHANGEDATE from REQUEST")).scalar().toDateTime().isValid());
    // A CHECK constraint has a message for the user.
    const QVariant text = Statement(database, QStringLiteral("select DESCR from DB_CHECKS where NAME = 'CHK_REQUEST_COMMON'")).scalar();
    EXPECT_FALSE(text.toString().isEmpty());
}

}  // namespace

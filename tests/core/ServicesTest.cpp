/*
 * Checks the shared database services, the text helpers and export file naming. The database tests
 * each get a TestDatabase of their own and judge commits and rollbacks by counting SP_USER rows.
 * Commit tests pair a pending insert with a failing statement to show what a failure does to
 * earlier work in the same transaction.
 */
#include "CoreSeed.h"

#include "core/AppError.h"
#include "core/DbServices.h"
#include "core/ExportFiles.h"
#include "core/FieldCaptions.h"
#include "core/Journal.h"
#include "core/ReferenceQueries.h"
#include "core/RequiredFields.h"
#include "core/TextServices.h"
#include "db/DbError.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace core;

namespace {

class ServicesTest : public ::testing::Test {
protected:
    // Counts the rows this connection can see, so uncommitted inserts of its own transaction are
    // included.
    int users() { return coreseed::scalar(m_db.database(), QStringLiteral("select count(*) from SP_USER")).toInt(); }

    testsupport::TestDatabase m_db;
};

// Only NAME is bound; a value such as o'neil shows that it travels as a parameter, since spliced
// into the text its apostrophe would end the string literal.
const QString kInsertUser = QStringLiteral("insert into SP_USER (NAME, PASSW, FROLE, WREG) values (:N, 'p', 'v', '-')");

TEST_F(ServicesTest, ExecSqlWithCommitMakesTheStepDurable)
{
    // The last argument asks for a commit; the result is expected to report the one row inserted.
    EXPECT_EQ(execSql(m_db.database(), kInsertUser, {{QStringLiteral("N"), QStringLiteral("o'neil")}}, true), 1);
    // Rolling back after a committed step must not undo it, so the row still counts.
    m_db.database().transaction().rollbackRetaining();
    EXPECT_EQ(users(), 1);
}

TEST_F(ServicesTest, ExecSqlWithCommitUndoesTheStepOnFailure)
{
    // Left pending in the open transaction; the failing step below decides what happens to it.
    execSql(m_db.database(), kInsertUser, {{QStringLiteral("N"), QStringLiteral("pending")}});  // not committed yet
    EXPECT_THROW(execSql(m_db.database(), QStringLiteral("insert into SP_USER (NAME, PASSW) values (null, 'p')"), {}, true),
                 db::DbError);
    // With commit requested, the failure rolls back the whole transaction, so the earlier pending
    // insert is gone too.
    EXPECT_EQ(users(), 0);
}

TEST_F(ServicesTest, ExecSqlWithoutCommitLeavesTheTransactionAsItWas)
{
    execSql(m_db.database(), kInsertUser, {{QStringLiteral("N"), QStringLiteral("pending")}});
    EXPECT_THROW(execSql(m_db.database(), QStringLiteral("insert into SP_USER (NAME, PASSW) values (null, 'p')")), db::DbError);
    // Without commit, only the failed statement is lost and the pending insert is still visible.
    EXPECT_EQ(users(), 1);
}

TEST_F(ServicesTest, GeneratorAndServerClock)
{
    const qint64 first = nextAutoIncId(m_db.database());
    EXPECT_EQ(nextAutoIncId(m_db.database()), first + 1);
    // Sixty seconds allows for drift between the server's clock and this machine's; only rough
    // agreement is checked.
    EXPECT_LT(qAbs(serverNow(m_db.database()).secsTo(QDateTime::currentDateTime())), 60);
}

TEST_F(ServicesTest, PrimaryKeyFieldsInKeyOrder)
{
    db::Database& database = m_db.database();
    // Fields come in key order, comma-joined without spaces; the flag prefixes each with the table
    // name.
    EXPECT_EQ(primaryKeyFields(database, QStringLiteral("REQUEST_LS"), false), QStringLiteral("REQUESTID,REQID"));
    EXPECT_EQ(primaryKeyFields(database, QStringLiteral("REQUEST_LS"), true),
              QStringLiteral("REQUEST_LS.REQUESTID,REQUEST_LS.REQID"));
    EXPECT_EQ(primaryKeyFields(database, QStringLiteral("V_ALC"), true), QStringLiteral("V_ALC.ID"));  // keyed like ALC
    // An unknown name yields an empty string rather than an exception, even with a quote in it.
    EXPECT_EQ(primaryKeyFields(database, QStringLiteral("NO_SUCH'TABLE"), false), QString());
}

TEST_F(ServicesTest, JournalLinesTakeTheServersTimeOrTheirOwn)
{
    db::Database& database = m_db.database();
    // No time given: the line takes the server's time, of which only validity is checked.
    writeJournal(database, QStringLiteral("Иванова"), {QStringLiteral("I"), QStringLiteral("REQUEST"), QStringLiteral("7"),
                                                        QStringLiteral("Добавление заявки"), std::nullopt});
    const QDateTime when(QDate(2024, 2, 3), QTime(4, 5, 6));
    writeJournal(database, QStringLiteral("admin"), {QStringLiteral("R"), QStringLiteral("REQUEST"), QStringLiteral("7"),
                                                      QStringLiteral("Заявка отклонена"), when});
    // A null description is stored as NULL, not as an empty string.
    writeJournal(database, QStringLiteral("admin"), {QStringLiteral("D"), QStringLiteral("REQUEST"), QStringLiteral("8"),
                                                      QVariant(), std::nullopt});
    // An empty operation and a 600-character description; the stored description is cut to 500
    // characters.
    writeJournal(database, QStringLiteral("admin"), {QString(), QStringLiteral("PROGRAM"), QString(),
                                                      QString(600, QLatin1Char('x')), std::nullopt});
    // Ordered by ID so row indexes follow the order of the writes above.
    const db::Dataset rows = db::Statement(database, QStringLiteral("select USERID, OPER, OBJ, OBJID, DESCR, TS from JOURNAL order by ID")).open();
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(rows.value(0, QStringLiteral("USERID")).toString(), QStringLiteral("Иванова"));
    EXPECT_EQ(rows.value(0, QStringLiteral("DESCR")).toString(), QStringLiteral("Добавление заявки"));
    EXPECT_TRUE(rows.value(0, QStringLiteral("TS")).toDateTime().isValid());
    EXPECT_EQ(rows.value(1, QStringLiteral("TS")).toDateTime(), when);
    EXPECT_TRUE(rows.value(2, QStringLiteral("DESCR")).isNull());
    EXPECT_EQ(rows.value(3, QStringLiteral("OPER")).toString().trimmed(), QString());
    EXPECT_EQ(rows.value(3, QStringLiteral("DESCR")).toString().size(), 500);
}

TEST_F(ServicesTest, SharedQueriesBindTheirParameters)
{
    ReferenceQueries queries;
    coreseed::exec(m_db.database(), QStringLiteral("insert into SP_REQ (ID, NAME) values (5, 'Аспирин')"));
    // Both parameters are bound before reopening; with ID 5 the filter returns just the row seeded
    // above.
    queries.filteredMedicines.setParam(QStringLiteral("ID"), 5);
    queries.filteredMedicines.setParam(QStringLiteral("ltype"), 1);
    reopenQuery(m_db.database(), queries.filteredMedicines);
    ASSERT_EQ(queries.filteredMedicines.data().rowCount(), 1);
    EXPECT_EQ(queries.filteredMedicines.data().value(0, QStringLiteral("NAME")).toString(), QStringLiteral("Аспирин"));

    reopenQuery(m_db.database(), queries.fieldCaptionsQuery);
    FieldCaptions captions;
    // Captions and aliases are parallel lists built from the DB_FIELDS rows, so their sizes must
    // match.
    captions.rebuild(queries.fieldCaptionsQuery.data());
    ASSERT_FALSE(captions.captions().isEmpty());
    EXPECT_EQ(captions.captions().size(), captions.aliases().size());
    const int hidden = coreseed::scalar(m_db.database(), QStringLiteral("select count(*) from DB_FIELDS where ISCOL<>'+'")).toInt();
    const int all = coreseed::scalar(m_db.database(), QStringLiteral("select count(*) from DB_FIELDS")).toInt();
    // Rows counted by ISCOL<>'+' give no caption, so the expected size is the total minus those.
    EXPECT_EQ(captions.captions().size(), all - hidden);
    EXPECT_EQ(captions.aliasOf(QStringLiteral("Регистр")), QStringLiteral("NAMEREG"));
    EXPECT_TRUE(captions.aliasOf(QStringLiteral("нет такого")).isEmpty());
}

TEST(TextServicesTest, SafeFileNameMonthNameAndFieldText)
{
    // Drops colon, double quote, angle brackets, both slashes, asterisk, question mark and bar but
    // keeps spaces: <1/2> becomes 12 and a\b*c?d|e becomes abcde.
    EXPECT_EQ(safeFileName(QStringLiteral("Заявка: \"ЦРБ\" <1/2> a\\b*c?d|e")), QStringLiteral("Заявка ЦРБ 12 abcde"));
    EXPECT_EQ(monthName(1, false), QStringLiteral("январь"));
    // The flag selects the genitive form used after a day number, as in мая for May.
    EXPECT_EQ(monthName(5, true), QStringLiteral("мая"));
    EXPECT_EQ(monthName(12, true), QStringLiteral("декабря"));
    // Month 13 returns the third argument instead of a name.
    EXPECT_EQ(monthName(13, true, QStringLiteral("прежнее")), QStringLiteral("прежнее"));
    // With the flag, CR and LF each become a space, so two spaces separate a and b.
    EXPECT_EQ(fieldText(QStringLiteral("a\r\nb"), true), QStringLiteral("a  b"));
    EXPECT_EQ(fieldText(QStringLiteral("a\r\nb"), false), QStringLiteral("a\r\nb"));
    // The flag also caps the text at 100 characters: 150 in, 100 out.
    EXPECT_EQ(fieldText(QString(150, QLatin1Char('z')), true).size(), 100);
    EXPECT_EQ(fieldText(QVariant(), true), QString());
}

TEST(TextServicesTest, RequiredFieldsNameTheFirstEmptyOne)
{
    EXPECT_NO_THROW(checkRequiredFields({{QStringLiteral("Имя"), QStringLiteral("x")}}));
    try {
        // Whitespace-only counts as empty, and only the first empty field, Пароль, is named in the
        // message, not Другое.
        checkRequiredFields({{QStringLiteral("Имя"), QStringLiteral("x")}, {QStringLiteral("Пароль"), QStringLiteral("  ")},
                             {QStringLiteral("Другое"), QString()}});
        FAIL();
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Поле 'Пароль' не должно быть пустым."));
    }
}

TEST(ExportFilesTest, NamesStepAroundLeftFilesAndBadCharacters)
{
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/Parvenox/");
    QDir().mkpath(folder + QStringLiteral("sub"));
    QFile old(folder + QStringLiteral("sub/old.rtf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    // Made read-only to show that the clearing below removes such files as well.
    old.setPermissions(QFile::ReadOwner);

    // The colon and question mark are dropped from the title, and the folder is emptied of files
    // before the path is returned.
    const QString first = newDocumentPath(QStringLiteral("Журнал: заявки?"), QStringLiteral("rtf"), root.path());
    EXPECT_EQ(first, folder + QStringLiteral("Журнал заявки.rtf"));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("sub/old.rtf")));  // cleared, read-only or not
    EXPECT_TRUE(QDir(folder + QStringLiteral("sub")).exists());           // folders stay

    // Creating the file takes the name, so the next name for the same title gets the -0 suffix.
    QFile held(first);
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    held.close();
    EXPECT_EQ(exportFileName(folder, QStringLiteral("Журнал: заявки?"), QStringLiteral("rtf")),
              folder + QStringLiteral("Журнал заявки-0.rtf"));
    // A title with square brackets does not become the name; R0 is used instead.
    EXPECT_EQ(newDocumentPath(QStringLiteral("Список [2024]"), QStringLiteral("xlsx"), root.path()),
              folder + QStringLiteral("R0.xlsx"));
    // The folder name joins Parvenox and the kind directly and ends with a slash.
    EXPECT_EQ(prepareExportFolder(QStringLiteral("Journal"), root.path()), root.path() + QStringLiteral("/ParvenoxJournal/"));
}

}  // namespace

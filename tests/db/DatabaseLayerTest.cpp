/*
 * Tests the db layer against real test databases: text in WIN1251 columns, exact numerics, dates,
 * blobs, commit and rollback retaining, lock conflicts with a second connection, transaction
 * renewal, constraint errors, and range checks on bound numbers. DatabaseLayerTest gives each test
 * its own empty database, with table T created in SetUp. NumberRangeTest shares one database and
 * table R across its whole suite. Statements are built, bound and executed in one chain, and
 * scalar, open or a cursor reads results back. Each connection's transaction stays open through
 * commitRetaining and rollbackRetaining, so the tests commit explicitly where another connection
 * or a later read must see the rows.
 */
#include "db/DbError.h"
#include "db/Script.h"
#include "db/SqlText.h"
#include "db/Statement.h"
#include "support/CaseName.h"
#include "support/TestDatabase.h"

#include <QVector>

#include <chrono>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using db::DbError;
using db::Statement;

namespace {

// A new fixture object, and so a new database, is made for each test, so rows from one test never
// reach another.
class DatabaseLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // FLAG defaults to '-' and its check constraint is named. The RETURNING test reads that
        // default, and the violations test expects that name in the error.
        db::runScript(database(), QStringLiteral(
            "create table T (ID integer not null primary key, NAME varchar(20), CODE char(5), "
            "KO numeric(18,2), D date, TS timestamp, MEMO blob sub_type 1, DATA blob sub_type 0, "
            "FLAG char(1) default '-' constraint CHK_T_FLAG check (FLAG in ('+','-')));"));
    }

    db::Database& database() { return m_db.database(); }

    // Writes only ID and NAME, leaving the other columns at NULL or their default. The row stays
    // uncommitted in the connection's open transaction until a test commits it.
    void insert(int id, const QString& name)
    {
        Statement(database(), QStringLiteral("insert into T (ID, NAME) values (:ID, :NAME)"))
            .bind({{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), name}})
            .execute();
    }

    // Returns an invalid QVariant when no row has that ID, which the tests use to show a row is
    // absent. The column text is pasted into the SQL, so expressions such as count(*) work too.
    QVariant select(const QString& column, int id)
    {
        Statement statement(database(), QStringLiteral("select %1 from T where ID=:ID").arg(column));
        return statement.bind(QStringLiteral("ID"), id).scalar();
    }

    // How far the server's next transaction number has run ahead of the oldest snapshot that
    // garbage collection must keep, read on a fresh connection so that the reading holds
    // nothing itself. A transaction that only commits retaining keeps its first snapshot.
    qint64 transactionGap()
    {
        const auto reader = m_db.openSecondConnection();
        // Example from the renewal test: 200 steps with renewal configured must keep this
        // difference at 25 or less.
        return Statement(*reader, QStringLiteral("select MON$NEXT_TRANSACTION - MON$OLDEST_SNAPSHOT from MON$DATABASE"))
            .scalar()
            .toLongLong();
    }

    // Each step is one insert plus commitRetaining. It uses one more transaction number on the
    // server while the same transaction, with its first snapshot, carries on.
    void step(int id)
    {
        insert(id, QStringLiteral("шаг"));
        database().transaction().commitRetaining();
    }

    testsupport::TestDatabase m_db{testsupport::TestDatabase::Kind::Empty};
};

// A CHAR(5) column pads 'ЖЁ' with three spaces, and the MEMO text blob keeps CR LF exactly.
TEST_F(DatabaseLayerTest, CyrillicTextRoundTripsThroughWin1251Columns)
{
    const QString name = QStringLiteral("Ёжиков Щ. «№1»");
    Statement(database(), QStringLiteral("insert into T (ID, NAME, CODE, MEMO) values (1, :N, :C, :M)"))
        .bind({{QStringLiteral("N"), name}, {QStringLiteral("C"), QStringLiteral("ЖЁ")},
               {QStringLiteral("M"), QStringLiteral("Памятка\r\nвторая строка")}})
        .execute();
    EXPECT_EQ(select(QStringLiteral("NAME"), 1).toString(), name);
    EXPECT_EQ(select(QStringLiteral("CODE"), 1).toString(), QStringLiteral("ЖЁ   "));  // CHAR keeps its padding
    EXPECT_EQ(select(QStringLiteral("MEMO"), 1).toString(), QStringLiteral("Памятка\r\nвторая строка"));
    // The server compares in the column's character set: a Cyrillic parameter finds the row.
    Statement find(database(), QStringLiteral("select count(*) from T where NAME starting with :P"));
    EXPECT_EQ(find.bind(QStringLiteral("P"), QStringLiteral("Ёжи")).scalar().toInt(), 1);
}

// The failed insert must leave no row behind, which the select after the catch checks.
TEST_F(DatabaseLayerTest, CharacterOutsideWin1251IsAClearErrorNotAQuestionMark)
{
    try {
        insert(1, QStringLiteral("Пациент 中"));
        FAIL() << "the insert must fail";
    } catch (const DbError& error) {
        EXPECT_EQ(error.code(), DbError::kTransliteration);
        EXPECT_TRUE(error.message().contains(QStringLiteral("«中»"))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("WIN1251")));
    }
    EXPECT_FALSE(select(QStringLiteral("ID"), 1).isValid());
}

// A Numeric with its own scale, text with a comma separator, a double and an int are each stored
// into NUMERIC(18,2) and read back as db::Numeric. The double sum 0.1 + 0.2 comes back as 0.30 at
// scale 2.
TEST_F(DatabaseLayerTest, NumericRoundTripsWithoutFloatRounding)
{
    const struct {
        QVariant bound;
        QString stored;
    } cases[] = {
        {QVariant::fromValue(db::Numeric(-1234567890123456, 2)), QStringLiteral("-12345678901234.56")},
        {QVariant::fromValue(db::Numeric(999999999999999999, 2)), QStringLiteral("9999999999999999.99")},
        {QStringLiteral("12,5"), QStringLiteral("12.50")},
        {0.1 + 0.2, QStringLiteral("0.30")},
        {7, QStringLiteral("7.00")},
    };
    // The counter gives each case its own row, so every select reads the value that case stored.
    int id = 0;
    for (const auto& c : cases) {
        ++id;
        Statement(database(), QStringLiteral("insert into T (ID, KO) values (:ID, :KO)"))
            .bind({{QStringLiteral("ID"), id}, {QStringLiteral("KO"), c.bound}})
            .execute();
        const QVariant value = select(QStringLiteral("KO"), id);
        // ASSERT stops the loop before value<db::Numeric>() could be read from a value of another
        // type.
        ASSERT_EQ(value.metaType(), QMetaType::fromType<db::Numeric>());
        EXPECT_EQ(value.value<db::Numeric>().toString(), c.stored);
    }
    // Sums computed by the server keep their exact decimals too.
    const QVariant sum = Statement(database(), QStringLiteral("select sum(KO) from T where ID in (3, 4)")).scalar();
    EXPECT_EQ(sum.value<db::Numeric>().toString(), QStringLiteral("12.80"));
    EXPECT_DOUBLE_EQ(sum.toDouble(), 12.8);
}

TEST_F(DatabaseLayerTest, DatesTimestampsAndNullsRoundTrip)
{
    // Covers an early date, a leap day and a late date; the timestamp carries milliseconds, which
    // must survive too.
    const QDate dates[] = {QDate(1900, 1, 1), QDate(2024, 2, 29), QDate(2027, 12, 31)};
    const QDateTime moment(QDate(2024, 3, 5), QTime(10, 20, 30, 450));
    int id = 0;
    for (const QDate& date : dates) {
        ++id;
        Statement(database(), QStringLiteral("insert into T (ID, D, TS) values (:ID, :D, :TS)"))
            .bind({{QStringLiteral("ID"), id}, {QStringLiteral("D"), date}, {QStringLiteral("TS"), moment}})
            .execute();
        EXPECT_EQ(select(QStringLiteral("D"), id).toDate(), date);
        EXPECT_EQ(select(QStringLiteral("TS"), id).toDateTime(), moment);
    }
    // Binding an empty QVariant stores NULL, which reads back as an invalid QVariant.
    Statement(database(), QStringLiteral("insert into T (ID, D, NAME) values (10, :D, :N)"))
        .bind({{QStringLiteral("D"), QVariant()}, {QStringLiteral("N"), QVariant()}})
        .execute();
    EXPECT_FALSE(select(QStringLiteral("D"), 10).isValid());
    EXPECT_FALSE(select(QStringLiteral("NAME"), 10).isValid());
    // A date given as the text the program keeps in settings is read the same way.
    Statement count(database(), QStringLiteral("select count(*) from T where D = :D"));
    EXPECT_EQ(count.bind(QStringLiteral("D"), QStringLiteral("2024-02-29")).scalar().toInt(), 1);
}

TEST_F(DatabaseLayerTest, BlobsRoundTrip)
{
    QByteArray data;
    // 300000 bytes cycling through every value from 0 to 255, zero included, go through setBlob
    // into the binary sub_type 0 column.
    for (int i = 0; i < 300000; ++i)
        data.append(static_cast<char>(i % 256));
    Statement(database(), QStringLiteral("insert into T (ID, DATA) values (1, :DATA)")).setBlob(QStringLiteral("DATA"), data).execute();
    EXPECT_EQ(select(QStringLiteral("DATA"), 1).toByteArray(), data);
}

// The second connection refreshes its view before each count. After the main commitRetaining the
// transaction is still active and row 1 is visible there. rollbackRetaining then discards only the
// uncommitted row 2.
TEST_F(DatabaseLayerTest, CommitRetainingIsSeenByASecondConnectionWhileTheTransactionGoesOn)
{
    auto second = m_db.openSecondConnection();
    auto countIn = [](db::Database& connection) {
        connection.transaction().commitRetaining();  // a read-committed reader sees the newest commits
        return Statement(connection, QStringLiteral("select count(*) from T")).scalar().toInt();
    };
    insert(1, QStringLiteral("первая"));
    EXPECT_EQ(countIn(*second), 0);
    database().transaction().commitRetaining();
    EXPECT_TRUE(database().transaction().isActive());
    EXPECT_EQ(countIn(*second), 1);
    insert(2, QStringLiteral("вторая"));
    database().transaction().rollbackRetaining();
    EXPECT_TRUE(database().transaction().isActive());
    EXPECT_EQ(select(QStringLiteral("count(*)"), 1).toInt(), 1);
    EXPECT_FALSE(select(QStringLiteral("ID"), 2).isValid());
}

// Another connection's uncommitted change of a row: a nowait transaction fails at once, one
// told to wait fails after its lock wait; both errors say it is a lock conflict, name the
// holder's transaction and let the table be found from the statement.
TEST_F(DatabaseLayerTest, ARowAnotherConnectionChangesIsALockConflictAtOnceOrAfterTheWait)
{
    insert(1, QStringLiteral("общая"));
    database().transaction().commitRetaining();
    auto other = m_db.openSecondConnection();
    Statement(*other, QStringLiteral("update T set NAME='чужая' where ID=1")).execute();
    // The holder's transaction number is read on the other connection, so the error can be checked
    // to name exactly that transaction.
    const qint64 holder = Statement(*other, QStringLiteral("select CURRENT_TRANSACTION from RDB$DATABASE")).scalar().toLongLong();

    // Wait 0 must fail in under 900 ms and wait 2 in no less. The bound separates the two rounds
    // without relying on exact timing.
    for (const int wait : {0, 2}) {
        // Each round starts from a rollback, so the failed update of the previous round leaves
        // nothing behind.
        database().transaction().rollback();
        database().transaction().setLockWait(wait);
        const auto started = std::chrono::steady_clock::now();
        try {
            Statement(database(), QStringLiteral("update T set NAME='своя' where ID=1")).execute();
            FAIL() << "the row is held by the other connection";
        } catch (const db::DbError& error) {
            const auto waited = std::chrono::steady_clock::now() - started;
            EXPECT_TRUE(error.isLockConflict()) << error.code() << ' ' << error.message().toStdString();
            EXPECT_EQ(error.concurrentTransaction(), holder) << error.message().toStdString();
            EXPECT_EQ(error.changedTable(), QStringLiteral("T"));
            EXPECT_EQ(waited >= std::chrono::milliseconds(900), wait > 0)
                << "wait " << wait << ": " << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms, "
                << error.code() << ' ' << error.message().toStdString();
        }
    }
    // Once the holder rolls back and the main transaction restarts, the same update goes through.
    other->transaction().rollback();
    database().transaction().rollback();
    Statement(database(), QStringLiteral("update T set NAME='своя' where ID=1")).execute();
    EXPECT_EQ(select(QStringLiteral("NAME"), 1).toString(), QStringLiteral("своя"));
}

// changedTable is parsed from the statement text alone, with no database involved. Lower-case and
// quoted names come back upper-case and unquoted. 'update or insert into' and a select 'with lock'
// name their table, and a plain select gives an empty name.
TEST(DbErrorTable, TheChangedTableIsReadFromTheStatement)
{
    const std::pair<const char*, const char*> cases[] = {
        {"update REQUEST_LS set KO=1 where ID=2", "REQUEST_LS"},
        {"  Delete From \"SPARAMS\" where FIDENT=:F", "SPARAMS"},
        {"insert into sp_req (ID) values (1)", "SP_REQ"},
        {"update or insert into SPARAMS (FIDENT) values (:F) matching (FIDENT)", "SPARAMS"},
        {"select DB_VERSION from DB_INFO\nwith lock", "DB_INFO"},
        {"select * from REQUEST where ID=1", ""},
    };
    for (const auto& [statement, table] : cases) {
        const db::DbError error(db::DbError::kLockConflict, -913, QStringLiteral("lock conflict"), QString::fromUtf8(statement));
        EXPECT_EQ(error.changedTable(), QString::fromUtf8(table)) << statement;
    }
}

// With setRenewal(20, one hour), 200 steps leave a gap of at most 25 instead of one per step. The
// row count shows that renewal lost none of the committed rows.
TEST_F(DatabaseLayerTest, ALongDayOfStepsKeepsTheOldestSnapshotNearTheNextTransaction)
{
    // Without renewal the gap grows by one transaction a step; with it, it stays bounded.
    database().transaction().setRenewal(20, std::chrono::hours(1));
    for (int id = 1; id <= 200; ++id)
        step(id);
    EXPECT_LE(transactionGap(), 25);
    EXPECT_EQ(Statement(database(), QStringLiteral("select count(*) from T")).scalar().toInt(), 200);
}

// An open cursor blocks renewal, so 50 steps taken while it is open leave a gap of at least 50.
// The cursor still returns its remaining rows 2 to 5.
TEST_F(DatabaseLayerTest, AnOpenCursorOrAPendingWriteKeepsTheTransactionUntilItIsDone)
{
    for (int id = 1; id <= 5; ++id)
        step(id);
    database().transaction().setRenewal(1, std::chrono::hours(1));
    Statement reading(database(), QStringLiteral("select ID from T where ID<=5 order by ID"));
    reading.openCursor();
    ASSERT_TRUE(reading.next());
    for (int id = 10; id < 60; ++id)
        step(id);
    EXPECT_GE(transactionGap(), 50);  // the cursor kept the transaction
    QVector<int> rest;
    while (reading.next())
        rest << reading.value(0).toInt();
    EXPECT_EQ(rest, (QVector<int>{2, 3, 4, 5}));
    step(60);  // the first step without the cursor renews
    EXPECT_LE(transactionGap(), 3);

    // A zero time limit would allow renewal at once, but an uncommitted insert keeps renewIfIdle
    // false until rollbackRetaining. Row 70 is then gone while committed row 60 stays.
    database().transaction().setRenewal(1000, std::chrono::milliseconds(0));
    insert(70, QStringLiteral("ждёт"));
    EXPECT_FALSE(database().transaction().renewIfIdle());  // a write waits for its step's end
    database().transaction().rollbackRetaining();
    EXPECT_TRUE(database().transaction().renewIfIdle());
    EXPECT_FALSE(select(QStringLiteral("ID"), 70).isValid());
    EXPECT_TRUE(select(QStringLiteral("ID"), 60).isValid());
}

// A duplicate ID gives kUniqueKey along with the statement text, and the flag 'x' gives
// kCheckConstraint naming CHK_T_FLAG. A name longer than the 20 characters of NAME is checked with
// hasCode rather than by comparing code().
TEST_F(DatabaseLayerTest, ViolationsArriveWithTheirCodesAndConstraintNames)
{
    insert(1, QStringLiteral("a"));
    try {
        insert(1, QStringLiteral("b"));
        FAIL();
    } catch (const DbError& error) {
        EXPECT_EQ(error.code(), DbError::kUniqueKey);
        EXPECT_TRUE(error.statement().contains(QStringLiteral("insert into T")));
    }
    try {
        Statement(database(), QStringLiteral("update T set FLAG = :F where ID = 1")).bind(QStringLiteral("F"), QStringLiteral("x")).execute();
        FAIL();
    } catch (const DbError& error) {
        EXPECT_EQ(error.code(), DbError::kCheckConstraint);
        EXPECT_EQ(error.constraintName(), QStringLiteral("CHK_T_FLAG"));
    }
    try {
        insert(2, QStringLiteral("имя длиннее двадцати символов"));
        FAIL();
    } catch (const DbError& error) {
        EXPECT_TRUE(error.hasCode(DbError::kStringTruncation)) << error.message().toStdString();
    }
}

// The duplicate throws before commit, so the guard goes out of scope uncommitted, which takes
// insert 2 away. Row 1, committed retaining beforehand, stays.
TEST_F(DatabaseLayerTest, GuardRollsBackWhenTheOperationThrows)
{
    insert(1, QStringLiteral("сохранено"));
    database().transaction().commitRetaining();
    try {
        db::TransactionGuard guard(database().transaction());
        insert(2, QStringLiteral("не сохранится"));
        insert(1, QStringLiteral("дубль"));  // throws
        guard.commit();
    } catch (const DbError&) {
    }
    EXPECT_FALSE(select(QStringLiteral("ID"), 2).isValid());
    EXPECT_TRUE(select(QStringLiteral("ID"), 1).isValid());
}

// Binding 'lo' fills both :LO uses, so parameter names match regardless of case. ID >= 2 and ID <>
// 3 leave 5, 4 and 2 in descending order: row 0 has ID 5, and row 2 has TITLE N2.
TEST_F(DatabaseLayerTest, DatasetKeepsFieldsRowsAndRepeatedParameters)
{
    for (int id = 1; id <= 5; ++id)
        insert(id, QStringLiteral("N%1").arg(id));
    Statement statement(database(), QStringLiteral("select ID, NAME as TITLE, KO from T\nwhere ID >= :LO and ID <> :LO + 1\norder by ID desc"));
    const db::Dataset data = statement.bind(QStringLiteral("lo"), 2).open();
    ASSERT_EQ(data.rowCount(), 3);
    EXPECT_EQ(data.fieldIndex(QStringLiteral("title")), 1);
    EXPECT_EQ(data.fields()[2].type, db::FieldType::Numeric);
    EXPECT_EQ(data.fields()[2].scale, 2);
    EXPECT_EQ(data.value(0, QStringLiteral("ID")).toInt(), 5);
    EXPECT_EQ(data.value(2, QStringLiteral("TITLE")).toString(), QStringLiteral("N2"));
    EXPECT_EQ(db::lastLine(data.sql()), QStringLiteral("order by ID desc"));
    EXPECT_THROW(statement.bind(QStringLiteral("NOPE"), 1), DbError);
}

// Each generatorValue call returns one more than the last. A name that is not a plain identifier
// throws DbError.
TEST_F(DatabaseLayerTest, GeneratorsAndReturningValues)
{
    db::runScript(database(), QStringLiteral("create generator G_TEST;"));
    const qint64 first = database().generatorValue(QStringLiteral("G_TEST"));
    EXPECT_EQ(database().generatorValue(QStringLiteral("G_TEST")), first + 1);
    EXPECT_THROW(database().generatorValue(QStringLiteral("G; drop table T")), DbError);
    Statement insertReturning(database(), QStringLiteral("insert into T (ID, NAME) values (7, :N) returning ID, FLAG"));
    insertReturning.bind(QStringLiteral("N"), QStringLiteral("x")).execute();
    // returned() holds the row the insert gave back, including FLAG at its default '-'.
    ASSERT_EQ(insertReturning.returned().size(), 2);
    EXPECT_EQ(insertReturning.returned()[0].toInt(), 7);
    EXPECT_EQ(insertReturning.returned()[1].toString(), QStringLiteral("-"));
}

// Values bound to exact-number and float columns: anything outside the column's type is
// refused with the value and the parameter named, and nothing is written; the edges are kept.
class NumberRangeTest : public ::testing::Test {
protected:
    // The database and table R are made once for the whole suite, so rows from earlier cases stay.
    // The tests compare row counts or delete first instead of expecting an empty table.
    static void SetUpTestSuite()
    {
        s_db = std::make_unique<testsupport::TestDatabase>(testsupport::TestDatabase::Kind::Empty);
        db::runScript(s_db->database(), QStringLiteral(
            "create table R (S smallint, I integer, B bigint, N numeric(18,2), NS numeric(4,2), NI numeric(9,3), F float);"));
    }
    static void TearDownTestSuite() { s_db.reset(); }

    db::Database& database() { return s_db->database(); }

    // The column name also serves as the parameter name, which is why the out-of-range message
    // must name the parameter after the column.
    void store(const QString& column, const QVariant& value)
    {
        Statement(database(), QStringLiteral("insert into R (%1) values (:%1)").arg(column))
            .bind(column, value)
            .execute();
    }

    int rowCount() { return Statement(database(), QStringLiteral("select count(*) from R")).scalar().toInt(); }

    static std::unique_ptr<testsupport::TestDatabase> s_db;
};

std::unique_ptr<testsupport::TestDatabase> NumberRangeTest::s_db;

struct RangeCase {
    const char* name;
    QString column;
    QVariant value;
    QString valueText;  // as the message shows it
    QString typeName;
};

// gtest uses PrintTo to show a parameter in test output; here that is just the case name.
void PrintTo(const RangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class OutOfRange : public NumberRangeTest, public ::testing::WithParamInterface<RangeCase> {};

// The value must be refused with kNumericOutOfRange before anything is written. The message must
// contain the value in «», the parameter phrase with the column name, and the column's type.
TEST_P(OutOfRange, IsRefusedWithTheValueAndTheParameterAndNothingIsStored)
{
    const RangeCase& c = GetParam();
    const int before = rowCount();
    try {
        store(c.column, c.value);
        FAIL() << "stored " << c.valueText.toStdString() << " into " << c.column.toStdString();
    } catch (const DbError& error) {
        EXPECT_EQ(error.code(), DbError::kNumericOutOfRange);
        EXPECT_TRUE(error.message().contains(QStringLiteral("«%1»").arg(c.valueText))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("параметра ") + c.column)) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(c.typeName)) << error.message().toStdString();
    }
    EXPECT_EQ(rowCount(), before);
}

// 4294967298 is 2^32 + 2, so a 32-bit cut would leave 2. NUMERIC(18,2) keeps value times 100 in 64
// bits, so both 10^17 and 92233720368547759 overflow once scaled. NUMERIC(4,2) sits in a smallint,
// so 327.68 becomes 32768. NUMERIC(9,3) sits in an integer, so 2147484 becomes 2147484000, past
// 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Types, OutOfRange,
    ::testing::Values(
        RangeCase{"SmallintAboveItsTop", QStringLiteral("S"), 32768, QStringLiteral("32768"), QStringLiteral("SMALLINT")},
        RangeCase{"SmallintBelowItsBottom", QStringLiteral("S"), -32769, QStringLiteral("-32769"), QStringLiteral("SMALLINT")},
        RangeCase{"IntegerThatWouldWrapToTwo", QStringLiteral("I"), QVariant(qlonglong(4294967298)),
                  QStringLiteral("4294967298"), QStringLiteral("INTEGER")},
        RangeCase{"IntegerFromText", QStringLiteral("I"), QStringLiteral("9999999999"), QStringLiteral("9999999999"),
                  QStringLiteral("INTEGER")},
        RangeCase{"IntegerFromDouble", QStringLiteral("I"), 2147483648.0, QStringLiteral("2147483648"),
                  QStringLiteral("INTEGER")},
        RangeCase{"BigintFromHugeDouble", QStringLiteral("B"), 1e19, QStringLiteral("1e+19"), QStringLiteral("BIGINT")},
        RangeCase{"BigintFromUnsignedAboveItsTop", QStringLiteral("B"), QVariant(qulonglong(9223372036854775808ULL)),
                  QStringLiteral("9223372036854775808"), QStringLiteral("BIGINT")},
        RangeCase{"NumericWhoseScaleOverflows", QStringLiteral("N"), QVariant(qlonglong(100000000000000000)),
                  QStringLiteral("100000000000000000"), QStringLiteral("NUMERIC(18,2)")},
        RangeCase{"NumericTextWhoseScaleOverflows", QStringLiteral("N"), QStringLiteral("92233720368547759"),
                  QStringLiteral("92233720368547759"), QStringLiteral("NUMERIC(18,2)")},
        RangeCase{"NumericOnSmallintStorage", QStringLiteral("NS"), 327.68, QStringLiteral("327.68"),
                  QStringLiteral("NUMERIC(4,2)")},
        RangeCase{"NumericOnIntegerStorage", QStringLiteral("NI"), QVariant::fromValue(db::Numeric(2147484, 0)),
                  QStringLiteral("2147484"), QStringLiteral("NUMERIC(9,3)")},
        RangeCase{"FloatFromHugeDouble", QStringLiteral("F"), 1e300, QStringLiteral("1e+300"), QStringLiteral("FLOAT")}),
    testsupport::CaseName());

struct EdgeCase {
    const char* name;
    QString column;
    QVariant value;
    QString stored;
};

void PrintTo(const EdgeCase& c, std::ostream* out)
{
    *out << c.name;
}

class AtTheEdge : public NumberRangeTest, public ::testing::WithParamInterface<EdgeCase> {};

// Deleting first leaves only this case's row, so scalar reads its value.
TEST_P(AtTheEdge, IsStoredExactly)
{
    const EdgeCase& c = GetParam();
    Statement(database(), QStringLiteral("delete from R")).execute();
    store(c.column, c.value);
    const QVariant stored = Statement(database(), QStringLiteral("select %1 from R").arg(c.column)).scalar();
    EXPECT_EQ(stored.toString(), c.stored);
}

// The smallint and integer tops and bottoms are used exactly, with the integer bottom arriving as
// text and the bigint top as an unsigned value. The NUMERIC(18,2) top is the bigint top at scale
// 2, and 327.67 is 32767 in the smallint storage of NUMERIC(4,2).
INSTANTIATE_TEST_SUITE_P(
    Types, AtTheEdge,
    ::testing::Values(EdgeCase{"SmallintTop", QStringLiteral("S"), 32767, QStringLiteral("32767")},
                      EdgeCase{"SmallintBottom", QStringLiteral("S"), -32768, QStringLiteral("-32768")},
                      EdgeCase{"IntegerTop", QStringLiteral("I"), QVariant(qlonglong(2147483647)), QStringLiteral("2147483647")},
                      EdgeCase{"IntegerBottomFromText", QStringLiteral("I"), QStringLiteral("-2147483648"),
                               QStringLiteral("-2147483648")},
                      EdgeCase{"BigintTop", QStringLiteral("B"), QVariant(qulonglong(9223372036854775807ULL)),
                               QStringLiteral("9223372036854775807")},
                      EdgeCase{"NumericTop", QStringLiteral("N"), QStringLiteral("92233720368547758.07"),
                               QStringLiteral("92233720368547758.07")},
                      EdgeCase{"NumericOnSmallintStorageTop", QStringLiteral("NS"), 327.67, QStringLiteral("327.67")}),
    testsupport::CaseName());

}  // namespace

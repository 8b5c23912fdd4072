// Loading reference tables from DBF files: by primary key into a real database, with the result
// text, the log file, the journal row and the questions of the end of a load.

#include "ImportTestSupport.h"

#include "core/AppError.h"
#include "core/AppErrorHandler.h"
#include "core/RunState.h"
#include "support/ScriptedPrompts.h"
#include "db/Numeric.h"
#include "db/Script.h"
#include "files/import/AutomaticImportFiles.h"
#include "files/import/ImportTiming.h"
#include "files/import/ReferenceImport.h"
#include "support/CaseName.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>

using files::DbfFieldType;
using importtest::Field;
using importtest::scalar;

namespace {

// The DBF layout used for SP_REQ files: a numeric key, two text fields and the DEL mark.
const std::vector<Field> kSpReqFields = {{"ID", DbfFieldType::Numeric, 10},
                                         {"NAME", DbfFieldType::Character, 100},
                                         {"C_MNN", DbfFieldType::Character, 20},
                                         {"DEL", DbfFieldType::Character, 1}};

class ImportTest : public ::testing::Test {
protected:
    // Every loader in these tests shares the fixture's database, scripted prompts and log file,
    // and loads as admin. Database exceptions are worded through the error handler's
    // check-constraint text.
    files::ImportEnvironment environment()
    {
        return {m_db.database(), m_prompts, QStringLiteral("admin"), logFile(),
                [this](const std::exception& error) { return m_handler.checkConstraintText(error); }};
    }

    // Each call makes a new loader with fresh counts and result text. They all share m_progress,
    // whose recordings therefore build up across loads within a test.
    files::ReferenceImport import() { return files::ReferenceImport(environment(), m_progress); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString logFile() const { return m_dir.filePath(QStringLiteral("Import_log.txt")); }
    // Reads through the loader's own connection, so it also sees work that has not been committed.
    QVariant value(const QString& sql, db::Statement::Bindings bindings = {}) { return scalar(m_db.database(), sql, bindings); }
    QVariant committed(const QString& sql, db::Statement::Bindings bindings = {})
    {
        // Reads through a second connection, so it sees only what a load actually committed.
        return scalar(*m_db.openSecondConnection(), sql, bindings);
    }
    void exec(const QString& sql, db::Statement::Bindings bindings = {}) { importtest::exec(m_db.database(), sql, bindings); }
    // Returns the text of the first notice titled "Ошибка" (Error), or an empty string when there
    // was none.
    QString errorPrompt() const
    {
        for (const auto& entry : m_prompts.entries()) {
            if (entry.kind == testsupport::ScriptedPrompts::Kind::Notify && entry.title == QStringLiteral("Ошибка"))
                return entry.text;
        }
        return {};
    }

    testsupport::TestDatabase m_db;
    QTemporaryDir m_dir;
    testsupport::ScriptedPrompts m_prompts;
    importtest::RecordingProgress m_progress;
    // Declared after m_db, m_dir and m_prompts because its initializer uses them, and members are
    // built in declaration order.
    core::AppErrorHandler m_handler{m_db.database(), m_prompts, m_dir.filePath(QStringLiteral("ErrorLog.txt")), [] {}};
};

TEST_F(ImportTest, UpdatesTheRowWithTheKeyInsertsTheOtherAndLogsTheLoad)
{
    exec(QStringLiteral("insert into SP_REQ (ID, NAME, C_MNN, DEL) values (1, 'Старое имя', 'OLD', '-')"));
    const QString file = path(QStringLiteral("SP_REQ.DBF"));
    // Record 1 updates the existing row; record 2 has no row yet and is inserted. Its empty C_MNN
    // must arrive as null.
    importtest::writeDbf(file, kSpReqFields,
                         {{"1", QStringLiteral("Ацетилсалициловая кислота"), "A01", "-"}, {"2", QStringLiteral("Ибупрофен"), "", "-"}});
    // The single scripted answer is for the question at the end of the load, whether to save the
    // changes.
    m_prompts.answer(core::PromptButton::Ok);

    files::ReferenceImport loader = import();
    loader.loadFile(file);

    EXPECT_EQ(loader.counts().added, 1);
    EXPECT_EQ(loader.counts().updated, 1);
    EXPECT_EQ(loader.counts().errors, 0);
    EXPECT_EQ(committed(QStringLiteral("select count(*) from SP_REQ")).toInt(), 2);
    EXPECT_EQ(committed(QStringLiteral("select NAME from SP_REQ where ID=1")).toString(), QStringLiteral("Ацетилсалициловая кислота"));
    EXPECT_EQ(committed(QStringLiteral("select C_MNN from SP_REQ where ID=1")).toString(), QStringLiteral("A01"));
    EXPECT_EQ(committed(QStringLiteral("select NAME from SP_REQ where ID=2")).toString(), QStringLiteral("Ибупрофен"));
    EXPECT_TRUE(committed(QStringLiteral("select C_MNN from SP_REQ where ID=2")).isNull());

    // The last prompt is that question: title "Запрос" (Request), text "Сохранить изменения?"
    // (Save changes?).
    const auto& question = m_prompts.last();
    EXPECT_EQ(question.title, QStringLiteral("Запрос"));
    EXPECT_EQ(question.text, QStringLiteral("Сохранить изменения?"));
    EXPECT_EQ(m_progress.captions, QStringList{QStringLiteral("Результаты загрузки (всего записей: 2):")});
    EXPECT_EQ(m_progress.beeps, 3);

    auto second = m_db.openSecondConnection();
    db::Statement journal(*second, QStringLiteral("select USERID, OPER, OBJ, OBJID, DESCR from JOURNAL where OBJ='IMPORT'"));
    const db::Dataset rows = journal.open();
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, 0).toString(), QStringLiteral("admin"));
    // The journal row's OPER is blank once trimmed and its OBJID is empty; only the user and the
    // description carry content.
    EXPECT_EQ(rows.value(0, 1).toString().trimmed(), QString());
    EXPECT_EQ(rows.value(0, 3).toString(), QString());
    EXPECT_EQ(rows.value(0, 4).toString(), QStringLiteral("Загрузка таблицы SP_REQ"));

    const QStringList result = loader.resultText();
    // There are eight result lines: a timestamped start line, a timestamped line naming the table,
    // a rule of 60 '=', one line not checked here, then added 1, updated 1, errors 0 and the saved
    // notice.
    ASSERT_EQ(result.size(), 8);
    EXPECT_TRUE(result[0].endsWith(QStringLiteral(": Идет загрузка данных. Ждите...")));
    EXPECT_TRUE(result[1].endsWith(QStringLiteral(": Загрузка справочника SP_REQ")));
    EXPECT_EQ(result[2], QString(60, u'='));
    EXPECT_EQ(result.mid(4), (QStringList{QStringLiteral("Добавлено записей: 1"), QStringLiteral("Обновлено записей: 1"),
                                          QStringLiteral("Ошибочных записей: 0"), QStringLiteral("ИЗМЕНЕНИЯ СОХРАНЕНЫ.")}));
    // The progress window receives exactly the lines of the result text.
    EXPECT_EQ(m_progress.lines, result);

    const QStringList log = importtest::readText(logFile()).split(u'\n', Qt::SkipEmptyParts);
    // The log has three header lines before the result lines: 60 '*', the file's path with native
    // separators, and the load date.
    ASSERT_EQ(log.size(), 3 + result.size());
    EXPECT_EQ(log[0], QString(60, u'*'));
    EXPECT_EQ(log[1], QDir::toNativeSeparators(file));
    EXPECT_TRUE(log[2].startsWith(QStringLiteral("Дата загрузки: ")));
    EXPECT_EQ(log.mid(3), result);
}

TEST_F(ImportTest, CancelAtTheEndUndoesTheLoadAndTheLogKeepsBothLoads)
{
    exec(QStringLiteral("insert into SP_REQ (ID, NAME, DEL) values (1, 'Старое имя', '-')"));
    // A lower-case file name still finds the table SP_REQ.
    const QString file = path(QStringLiteral("sp_req.dbf"));
    importtest::writeDbf(file, kSpReqFields, {{"1", QStringLiteral("Новое имя"), "", "-"}});
    // The first load is saved. The second, which rewrites the same file, is cancelled, and it must
    // leave behind the state the first load made.
    m_prompts.answer(core::PromptButton::Ok);
    import().loadFile(file);
    importtest::writeDbf(file, kSpReqFields, {{"1", QStringLiteral("Третье имя"), "", "-"}, {"9", "X", "", "-"}});
    m_prompts.answer(core::PromptButton::Cancel);
    files::ReferenceImport loader = import();
    loader.loadFile(file);

    EXPECT_EQ(loader.resultText().last(), QStringLiteral("ИЗМЕНЕНИЯ НЕ СОХРАНЕНЫ."));
    // Record 1 keeps its name from the first load and record 9 never arrives, so the count stays
    // 1. Only the saved load wrote a journal row.
    EXPECT_EQ(value(QStringLiteral("select NAME from SP_REQ where ID=1")).toString(), QStringLiteral("Новое имя"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from SP_REQ")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from JOURNAL where OBJ='IMPORT'")).toInt(), 1);
    // The log keeps both loads, the cancelled one as well: two headers of 60 '*'.
    EXPECT_EQ(importtest::readText(logFile()).count(QString(60, u'*')), 2);
}

TEST_F(ImportTest, EmptyFieldsGiveNullExceptInTextColumnsThatRefuseNull)
{
    exec(QStringLiteral("insert into S_SENDER (INN, KPP, LICDATE_B, DEL) values ('7701', '1', '2020-01-01', '-')"));
    const QString file = path(QStringLiteral("S_SENDER.DBF"));
    importtest::writeDbf(file,
                         {{"INN", DbfFieldType::Character, 12},
                          {"KPP", DbfFieldType::Character, 9},
                          {"LICDATE_B", DbfFieldType::Date, 8},
                          {"LICDATE_E", DbfFieldType::Character, 20},
                          {"DEL", DbfFieldType::Character, 1}},
                         {{"7701", "", "", "", ""}, {"7702", "2", "01.02.2027", "30.12.1899", "-"}});
    m_prompts.answer(core::PromptButton::Ok);
    import().loadFile(file);

    EXPECT_TRUE(value(QStringLiteral("select KPP from S_SENDER where INN='7701'")).isNull());
    EXPECT_TRUE(value(QStringLiteral("select LICDATE_B from S_SENDER where INN='7701'")).isNull());
    const QVariant del = value(QStringLiteral("select DEL from S_SENDER where INN='7701'"));
    // DEL is given empty but is not stored as null; it holds only blanks.
    EXPECT_FALSE(del.isNull());
    EXPECT_EQ(del.toString().trimmed(), QString());
    EXPECT_EQ(value(QStringLiteral("select LICDATE_B from S_SENDER where INN='7702'")).toDate(), QDate(2027, 2, 1));
    // The day the old workstations count from and anything before it is no date.
    EXPECT_TRUE(value(QStringLiteral("select LICDATE_E from S_SENDER where INN='7702'")).isNull());
}

TEST_F(ImportTest, FieldsFindTheirColumnsAndValuesTheirTypes)
{
    db::runScript(m_db.database(),
                  QStringLiteral("create table T_LONG (ID integer not null primary key, DESCRIPTION_LONG varchar(40), "
                                 "AMOUNT double precision, MOMENT timestamp, PRICE numeric(6,2));\n"
                                 "create table T_NOKEY (CODE varchar(10), NAME varchar(20));"));
    const QString longFile = path(QStringLiteral("T_LONG.DBF"));
    // DESCRIPTION_LONG is matched by its full name. AMOUNT and PRICE are given with decimal
    // commas, and MOMENT is a date and time in text. UNKNOWN has no column, so it is skipped
    // without counting as an error.
    importtest::writeDbf(longFile,
                         {{"ID", DbfFieldType::Numeric, 10},
                          {"DESCRIPTION_LONG", DbfFieldType::Character, 40},
                          {"AMOUNT", DbfFieldType::Numeric, 12, 3},
                          {"MOMENT", DbfFieldType::Character, 25},
                          {"PRICE", DbfFieldType::Numeric, 10, 2},
                          {"UNKNOWN", DbfFieldType::Character, 5}},
                         {{"1", QStringLiteral("Длинное имя столбца"), "1,5", "01.02.2027 10:30:15", "12,5", "x"}});
    const QString mnnFile = path(QStringLiteral("SP_MNN.DBF"));
    // The field NAME_MNN_R loads into the column NAME_MNN, which the query below reads.
    importtest::writeDbf(mnnFile, {{"C_MNN", DbfFieldType::Character, 20}, {"NAME_MNN_R", DbfFieldType::Character, 100}},
                         {{"M1", QStringLiteral("Парацетамол")}});
    const QString alcFile = path(QStringLiteral("ALC.DBF"));
    importtest::writeDbf(alcFile,
                         {{"ID", DbfFieldType::Numeric, 10}, {"OST", DbfFieldType::Logical, 1}, {"DEL", DbfFieldType::Logical, 1}},
                         {{"5", "yes", "no"}});
    const QString noKeyFile = path(QStringLiteral("T_NOKEY.DBF"));
    importtest::writeDbf(noKeyFile, {{"CODE", DbfFieldType::Character, 10}, {"NAME", DbfFieldType::Character, 20}},
                         {{"A", "one"}, {"A", "one"}});

    files::ReferenceImport loader = import();
    // T_NOKEY's file is passed twice, and each pass adds its two identical records.
    loader.loadUnattended({longFile, mnnFile, alcFile, noKeyFile, noKeyFile});

    EXPECT_EQ(loader.counts().errors, 0) << loader.resultText().join(u'\n').toStdString();
    EXPECT_EQ(value(QStringLiteral("select DESCRIPTION_LONG from T_LONG where ID=1")).toString(), QStringLiteral("Длинное имя столбца"));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select AMOUNT from T_LONG")).toDouble(), 1.5);
    EXPECT_EQ(value(QStringLiteral("select MOMENT from T_LONG")).toDateTime(), QDateTime(QDate(2027, 2, 1), QTime(10, 30, 15)));
    // "12,5" arrives in numeric(6,2) as 12.50.
    EXPECT_EQ(value(QStringLiteral("select PRICE from T_LONG")).value<db::Numeric>().toString(), QStringLiteral("12.50"));
    EXPECT_EQ(value(QStringLiteral("select NAME_MNN from SP_MNN where C_MNN='M1'")).toString(), QStringLiteral("Парацетамол"));
    EXPECT_EQ(value(QStringLiteral("select OST from ALC where ID=5")).toString(), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select DEL from ALC where ID=5")).toString(), QStringLiteral("0"));
    // Without a primary key every record is a new row.
    EXPECT_EQ(value(QStringLiteral("select count(*) from T_NOKEY")).toInt(), 4);
    // Seven rows were added: one each from T_LONG, SP_MNN and ALC, plus four into T_NOKEY. An
    // unattended load asks nothing.
    EXPECT_EQ(loader.counts().added, 7);
    EXPECT_TRUE(m_prompts.entries().isEmpty());
}

TEST_F(ImportTest, FailedRecordsAreCountedAndLoggedWithTheirReasonAndTheOthersLoad)
{
    db::runScript(m_db.database(),
                  QStringLiteral("create table T_CHILD (ID integer not null primary key, TYPEID varchar(10) "
                                 "references S_TYPE (TYPEID));"));
    const QString users = path(QStringLiteral("SP_USER.DBF"));
    // u1's role "x" is refused. u2, with role "a", loads at first, but the rollback removes it.
    importtest::writeDbf(users,
                         {{"NAME", DbfFieldType::Character, 50},
                          {"PASSW", DbfFieldType::Character, 50},
                          {"FROLE", DbfFieldType::Character, 1},
                          {"WREG", DbfFieldType::Character, 5}},
                         {{"u1", "p", "x", "-"}, {"u2", "p", "a", "+"}});
    const QString requests = path(QStringLiteral("SP_REQ.DBF"));
    // ID is given as text, and "abc" cannot go into SP_REQ's numeric key.
    importtest::writeDbf(requests, {{"ID", DbfFieldType::Character, 10}, {"NAME", DbfFieldType::Character, 20},
                                    {"DEL", DbfFieldType::Character, 1}},
                         {{"abc", QStringLiteral("Имя"), "-"}});
    const QString children = path(QStringLiteral("T_CHILD.DBF"));
    // "nope" has no matching row in S_TYPE, so the reference from T_CHILD fails.
    importtest::writeDbf(children, {{"ID", DbfFieldType::Numeric, 5}, {"TYPEID", DbfFieldType::Character, 10}}, {{"1", "nope"}});

    files::ReferenceImport loader = import();
    loader.loadUnattended({users, requests, children});

    EXPECT_EQ(loader.counts().errors, 3);
    EXPECT_EQ(loader.counts().added, 0);  // the one user loaded went with the rollback
    const QStringList& lines = loader.resultText();
    EXPECT_TRUE(lines.contains(QStringLiteral("ОШИБКА при загрузке в таблицу \"SP_USER\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("u1 *** x")));  // a password is never shown
    EXPECT_TRUE(lines.contains(QStringLiteral("Права пользователя на заявки должны быть \"a\", \"b\", \"v\" или \"-\"")));
    // A failed record is shown by its first three fields joined by spaces; for SP_USER the second
    // of these, the password, is shown as ***.
    EXPECT_TRUE(lines.contains(QStringLiteral("abc Имя -")));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.contains(QStringLiteral("abc")) && line.contains(QStringLiteral("число"));
    })) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("Нарушение связи со справочником (нет такого кода):"));
    }));
    // Two fields are too few to name a record by its first three.
    EXPECT_EQ(lines.count(QString(60, u'-')), 3);
    // An unattended load with errors keeps nothing.
    EXPECT_EQ(value(QStringLiteral("select count(*) from SP_USER")).toInt(), 0);
}

TEST_F(ImportTest, AMissingTableOrAnUnreadableFileStopsThatFileOnly)
{
    const QString missing = path(QStringLiteral("NOSUCH.DBF"));
    importtest::writeDbf(missing, {{"ID", DbfFieldType::Numeric, 5}}, {{"1"}});
    m_prompts.answer(core::PromptButton::Ok);
    files::ReferenceImport loader = import();
    // Loading a file whose table does not exist counts one error and shows it as a notice. The Ok
    // answer is left unused.
    loader.loadFile(missing);  // nothing changed: nothing is asked
    EXPECT_EQ(loader.counts().errors, 1);
    EXPECT_EQ(errorPrompt(), QStringLiteral("Таблицы \"NOSUCH\" не существует в базе данных!"));
    EXPECT_FALSE(m_prompts.allAnswersUsed());

    // The next file reuses the same loader, with the prompt record cleared so errorPrompt sees
    // only this failure.
    m_prompts.clear();
    const QString corrupt = path(QStringLiteral("S_TYPE.DBF"));
    QFile file(corrupt);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is only twelve bytes of header, far too short for a DBF reader to accept.
    file.write(QByteArray("\x03\x7c\x05\x06\xff\xff\xff\x7f\x21\x00\x00\x00", 12));
    file.close();
    loader.loadFile(corrupt);
    EXPECT_EQ(loader.counts().errors, 1);
    EXPECT_FALSE(errorPrompt().isEmpty());
    // The notice of an unreadable file also appears in the result text.
    EXPECT_TRUE(loader.resultText().contains(errorPrompt()));
}

struct EntryCase {
    const char* name;
    bool folderMode;
    const char* argument;  // relative to the test folder; "" stays empty
    const char* message;   // with %1 for the full path
};

// Each case calls loadDeclarations or loadFile, as folderMode says, and expects a refusal.
class ImportEntryTest : public ImportTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(ImportEntryTest, RefusesBeforeLoadingAnything)
{
    const EntryCase& c = GetParam();
    QDir(m_dir.path()).mkdir(QStringLiteral("empty"));
    // An empty argument stays empty rather than becoming the test folder's own path.
    const QString argument = *c.argument ? path(QString::fromUtf8(c.argument)) : QString();
    files::ReferenceImport loader = import();
    try {
        c.folderMode ? loader.loadDeclarations(argument) : loader.loadFile(argument);
        FAIL() << "no error";
    } catch (const core::AppError& error) {
        QString expected = QString::fromUtf8(c.message);
        // %1 becomes the path of ALC.DBF inside the empty folder, and %2 becomes the argument as
        // given.
        expected.replace(QStringLiteral("%1"), path(QStringLiteral("empty/ALC.DBF"))).replace(QStringLiteral("%2"), argument);
        EXPECT_EQ(error.message(), expected);
    }
    // Every refusal happens before the log file is even created.
    EXPECT_FALSE(QFileInfo::exists(logFile()));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ImportEntryTest,
    ::testing::Values(EntryCase{"NoFile", false, "", "Укажите имя файла для загрузки!"},
                      EntryCase{"MissingFile", false, "NONE.DBF", "Файл \"%2\" не существует!"},
                      EntryCase{"NoFolder", true, "", "Укажите папку, из которой загружать данные!"},
                      EntryCase{"MissingFolder", true, "nowhere", "Папка \"%2\" не существует!"},
                      EntryCase{"FolderWithoutDeclarations", true, "empty", "Файл \"%1\" не существует!"}),
    testsupport::CaseName());

TEST_F(ImportTest, TheDeclarationsFolderIsCheckedAndNothingIsLoaded)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("decl"));
    // A folder that holds ALC.DBF passes the check. Loading declarations reads nothing into the
    // ALC table and asks no questions.
    importtest::writeDbf(path(QStringLiteral("decl/ALC.DBF")), {{"ID", DbfFieldType::Numeric, 5}}, {{"1"}});
    files::ReferenceImport loader = import();
    loader.loadDeclarations(path(QStringLiteral("decl")));
    EXPECT_TRUE(loader.resultText()[1].endsWith(QStringLiteral(": Загрузка деклараций")));
    EXPECT_EQ(value(QStringLiteral("select count(*) from ALC")).toInt(), 0);
    EXPECT_TRUE(m_prompts.entries().isEmpty());
}

// Hostile records: a key the column cannot hold would, cut to 32 bits, land on another medicine
// (4294967298 is medicine 2) or on a row nobody asked for (9999999999 is 1410065407); a NUL or a
// control byte would be stored inside a name. Each is refused with its record, the others load.
TEST_F(ImportTest, AKeyBeyondItsColumnOrAControlByteInANameRefusesItsRecordOnly)
{
    exec(QStringLiteral("insert into SP_REQ (ID, NAME, DEL) values (1, 'Первый', '-')"));
    exec(QStringLiteral("insert into SP_REQ (ID, NAME, DEL) values (2, 'Второй', '-')"));
    const QString file = path(QStringLiteral("SP_REQ.DBF"));
    // Records 1 and 2 carry keys too large for the column. Records 3 and 4 carry a NUL and a
    // code-1 byte inside the name. Record 5 is the only good one.
    importtest::writeDbf(file, kSpReqFields,
                         {{"4294967298", QStringLiteral("Подмена второго"), "", "-"},
                          {"9999999999", QStringLiteral("Лишний"), "", "-"},
                          {"3", QStringLiteral("Аспи") + QChar(0) + QStringLiteral("рин"), "", "-"},
                          {"4", QStringLiteral("Ибу\x01профен"), "", "-"},
                          {"5", QStringLiteral("Парацетамол"), "", "-"}});
    m_prompts.answer(core::PromptButton::Ok);

    files::ReferenceImport loader = import();
    loader.loadFile(file);

    EXPECT_EQ(loader.counts().errors, 4);
    EXPECT_EQ(loader.counts().added, 1);
    EXPECT_EQ(loader.counts().updated, 0);
    EXPECT_EQ(committed(QStringLiteral("select NAME from SP_REQ where ID=2")).toString(), QStringLiteral("Второй"));
    EXPECT_EQ(committed(QStringLiteral("select NAME from SP_REQ where ID=1")).toString(), QStringLiteral("Первый"));
    // Only record 5 was added, so the table holds rows 1, 2 and 5, and rows 1 and 2 keep their
    // names.
    EXPECT_EQ(committed(QStringLiteral("select count(*) from SP_REQ")).toInt(), 3);
    EXPECT_EQ(committed(QStringLiteral("select NAME from SP_REQ where ID=5")).toString(), QStringLiteral("Парацетамол"));
    const QString result = loader.resultText().join(u'\n');
    // Each refused key is named with its value and the ID parameter. A control byte is reported
    // with its record number and its code.
    for (const QString& expected : {QStringLiteral("«4294967298» параметра ID"), QStringLiteral("«9999999999» параметра ID"),
                                    QStringLiteral("Запись 3: поле NAME содержит управляющий символ с кодом 0"),
                                    QStringLiteral("Запись 4: поле NAME содержит управляющий символ с кодом 1")})
        EXPECT_TRUE(result.contains(expected)) << expected.toStdString() << "\n" << result.toStdString();
}

struct InputFileCase {
    const char* name;
    files::DbfCodePage written;  // the code page of the file's text
    std::uint8_t mark;           // byte 29 as the file arrives
};

// Makes googletest print a case by its name rather than its bytes.
void PrintTo(const InputFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class ImportInputFileTest : public ImportTest, public ::testing::WithParamInterface<InputFileCase> {};

// The user's file is only read: not a byte of it and not its permissions change, and its text
// is read in the code page its mark names (an unmarked file is DOS 866).
TEST_P(ImportInputFileTest, IsReadInItsCodePageAndLeftAsItWas)
{
    const InputFileCase& c = GetParam();
    const QString file = path(QStringLiteral("SP_REQ.DBF"));
    importtest::writeDbf(file, kSpReqFields, {{"7", QStringLiteral("Аспирин"), "", "-"}}, c.written);
    QByteArray bytes = importtest::readBytes(file);
    // Byte 29 of the header is overwritten with the case's mark, after the file was written with
    // its text in the case's code page.
    bytes[29] = char(c.mark);
    importtest::writeBytes(file, bytes);
    namespace fs = std::filesystem;
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // With no write bit left for anyone, any attempt by the load to change the file would fail or
    // show in the bytes compared below.
    fs::permissions(file.toStdString(), readOnly);
    m_prompts.answer(core::PromptButton::Ok);

    files::ReferenceImport loader = import();
    loader.loadFile(file);

    EXPECT_EQ(loader.counts().errors, 0);
    EXPECT_EQ(committed(QStringLiteral("select NAME from SP_REQ where ID=7")).toString(), QStringLiteral("Аспирин"));
    // The file must still be byte for byte what it was before the load, mark included.
    EXPECT_EQ(importtest::readBytes(file), bytes);
    EXPECT_EQ(fs::status(file.toStdString()).permissions(), readOnly);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, ImportInputFileTest,
    ::testing::Values(InputFileCase{"UnmarkedIsDos866", files::DbfCodePage::Oem, 0x00},
                      InputFileCase{"RussianWindowsMarkIs1251", files::DbfCodePage::Windows, 0xC9},
                      InputFileCase{"WindowsMark", files::DbfCodePage::Windows, 87},
                      InputFileCase{"OemMark", files::DbfCodePage::Oem, 38}),
    testsupport::CaseName());

TEST_F(ImportTest, DeletedRecordsAreSkipped)
{
    const QString file = path(QStringLiteral("S_TYPE.DBF"));
    importtest::writeDbf(file, {{"TYPEID", DbfFieldType::Character, 10}, {"NAME", DbfFieldType::Character, 20}},
                         {{"1", "a"}, {"2", "b"}, {"3", "c"}}, files::DbfCodePage::Oem, {1});
    files::ReferenceImport loader = import();
    loader.loadUnattended({file});
    EXPECT_EQ(loader.counts().added, 2);
    EXPECT_EQ(value(QStringLiteral("select list(TYPEID) from (select TYPEID from S_TYPE order by 1)")).toString(),
              QStringLiteral("1,3"));
}

TEST_F(ImportTest, SavingEveryThousandRowsKeepsThemWhenTheEndIsCancelled)
{
    QVector<QStringList> records;
    for (int i = 1; i <= 1500; ++i)
        records.append({QString::number(i), QStringLiteral("Вид %1").arg(i), "-"});
    const QString file = path(QStringLiteral("S_TYPE.DBF"));
    importtest::writeDbf(file, {{"TYPEID", DbfFieldType::Character, 10}, {"NAME", DbfFieldType::Character, 30},
                                {"DEL", DbfFieldType::Character, 1}},
                         records);
    m_prompts.answer(core::PromptButton::Cancel);
    files::ReferenceImport loader = import();
    // Every 1000 records the loader commits. Cancelling at the end then undoes only the 500 that
    // came after the last commit, which is why 1000 rows stay committed out of the 1500 counted as
    // added.
    loader.setSaveEvery1000(true);
    loader.loadFile(file);

    EXPECT_EQ(loader.counts().added, 1500);
    EXPECT_EQ(loader.resultText().filter(QStringLiteral("ИЗМЕНЕНИЯ СОХРАНЕНЫ ПОСЛЕ 1000 ЗАПИСЕЙ.")).size(), 1);
    EXPECT_EQ(committed(QStringLiteral("select count(*) from S_TYPE")).toInt(), 1000);
    EXPECT_EQ(m_progress.positions.size(), 1501);  // every record and the final 100%
}

TEST_F(ImportTest, AStopRequestEndsTheLoadAfterTheCurrentRecord)
{
    QVector<QStringList> records;
    for (int i = 1; i <= 5; ++i)
        records.append({QString::number(i), QStringLiteral("x")});
    const QString file = path(QStringLiteral("S_TYPE.DBF"));
    importtest::writeDbf(file, {{"TYPEID", DbfFieldType::Character, 10}, {"NAME", DbfFieldType::Character, 30}}, records);
    // stopAfter 2 asks the loader to stop once two records are done, and exactly those two are in
    // the table.
    m_progress.stopAfter = 2;
    m_prompts.answer(core::PromptButton::Ok);
    files::ReferenceImport loader = import();
    loader.loadFile(file);

    EXPECT_TRUE(loader.stopped());
    EXPECT_EQ(value(QStringLiteral("select count(*) from S_TYPE")).toInt(), 2);
    // The stop notice goes in place of the usual third line, straight before the rule of 60 '='.
    EXPECT_TRUE(loader.resultText()[2].endsWith(QStringLiteral(": Загрузка прервана пользователем!")));
    EXPECT_EQ(loader.resultText()[3], QString(60, u'='));
}

// A failed user record names the user, never the password: neither in the result text (which
// the command line prints) nor in the log file.
TEST_F(ImportTest, AFailedUserRecordNeverShowsThePassword)
{
    const QString secret = QStringLiteral("Zx81-secret");
    const QString users = path(QStringLiteral("SP_USER.DBF"));
    importtest::writeDbf(users,
                         {{"NAME", DbfFieldType::Character, 50},
                          {"PASSW", DbfFieldType::Character, 50},
                          {"FROLE", DbfFieldType::Character, 1},
                          {"WREG", DbfFieldType::Character, 5}},
                         {{"u1", secret, "x", "-"}});
    files::ReferenceImport loader = import();
    loader.loadUnattended({users});

    EXPECT_EQ(loader.counts().errors, 1);
    EXPECT_TRUE(loader.resultText().contains(QStringLiteral("u1 *** x"))) << loader.resultText().join(u'\n').toStdString();
    EXPECT_FALSE(loader.resultText().join(u'\n').contains(secret));
    // The secret appears in none of the three places a record is reported: the result text, the
    // progress lines and the log file.
    EXPECT_FALSE(m_progress.lines.join(u'\n').contains(secret));
    EXPECT_FALSE(importtest::readText(logFile()).contains(secret));
}

// A load that keeps nothing when a record fails says so: the counts are what stayed.
TEST_F(ImportTest, ALoadUndoneForItsErrorsReportsWhatItKept)
{
    const QString types = path(QStringLiteral("S_TYPE.DBF"));
    importtest::writeDbf(types, {{"TYPEID", DbfFieldType::Character, 10}, {"NAME", DbfFieldType::Character, 30}},
                         {{"T1", QStringLiteral("Первый")}});
    const QString requests = path(QStringLiteral("SP_REQ.DBF"));
    importtest::writeDbf(requests, {{"ID", DbfFieldType::Character, 10}}, {{"abc"}});
    files::ReferenceImport loader = import();
    loader.loadUnattended({types, requests});

    // The added count reports what stayed after the rollback, 0 here, not the one S_TYPE record
    // that loaded before the SP_REQ record failed.
    EXPECT_EQ(loader.counts().added, 0);
    EXPECT_EQ(loader.counts().errors, 1);
    const QStringList result = loader.resultText();
    EXPECT_TRUE(result.contains(QStringLiteral("Добавлено записей: 0"))) << result.join(u'\n').toStdString();
    EXPECT_FALSE(result.contains(QStringLiteral("Добавлено записей: 1")));
    // The closing line says why nothing was saved and how many loaded records were undone.
    EXPECT_EQ(result.last(), QStringLiteral("ИЗМЕНЕНИЯ НЕ СОХРАНЕНЫ из-за ошибочных записей (отменено загруженных записей: 1)."));
    EXPECT_TRUE(importtest::readText(logFile()).contains(QStringLiteral("Добавлено записей: 0")));
    EXPECT_EQ(value(QStringLiteral("select count(*) from S_TYPE where TYPEID='T1'")).toInt(), 0);
}

// The login takes eight characters of a password: a longer one would lock its user out, so the
// record is refused and named, the password itself never shown.
TEST_F(ImportTest, AUserPasswordLongerThanTheLoginTakesIsRefused)
{
    const QString users = path(QStringLiteral("SP_USER.DBF"));
    importtest::writeDbf(users,
                         {{"NAME", DbfFieldType::Character, 50},
                          {"PASSW", DbfFieldType::Character, 50},
                          {"FROLE", DbfFieldType::Character, 1},
                          {"WREG", DbfFieldType::Character, 5}},
                         {{"u8", "Eight888", "b", "-"}, {"u9", "Nine99999", "b", "-"}, {"u14", "Fourteen141414", "b", "-"}});
    m_prompts.answer(core::PromptButton::Ok);
    files::ReferenceImport loader = import();
    loader.loadFile(users);

    EXPECT_EQ(loader.counts().added, 1);
    EXPECT_EQ(loader.counts().errors, 2);
    const QString result = loader.resultText().join(u'\n');
    for (const char* refused : {"Запись 2: ", "Запись 3: "})
        EXPECT_TRUE(result.contains(QString::fromUtf8(refused) +
                                    QStringLiteral("пароль пользователя длиннее 8 символов, с ним нельзя войти в программу")))
            << result.toStdString();
    EXPECT_TRUE(result.contains(QStringLiteral("u14 *** b")));
    EXPECT_FALSE(result.contains(QStringLiteral("Fourteen141414")));
    // Only u8 is left among the users whose names start with u.
    EXPECT_EQ(value(QStringLiteral("select list(NAME) from SP_USER where NAME starting with 'u'")).toString(), QStringLiteral("u8"));
}

// The log is cut as ErrorLog.txt is: after a load it is at most 100000 bytes, starts at a whole
// line and ends with the latest load.
TEST_F(ImportTest, TheLogFileIsCutToItsLatestPart)
{
    {
        QFile old(logFile());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Each line takes about 55 bytes in UTF-8, so 4000 of them come to over 200000 bytes, well
        // past the limit the check below expects the load to cut to.
        for (int n = 0; n < 4000; ++n)
            old.write(QStringLiteral("Старая запись журнала номер %1\n").arg(n).toUtf8());
    }
    ASSERT_GT(QFileInfo(logFile()).size(), 100000);
    const QString file = path(QStringLiteral("SP_REQ.DBF"));
    importtest::writeDbf(file, kSpReqFields, {{"1", QStringLiteral("Ибупрофен"), "", "-"}});
    files::ReferenceImport loader = import();
    loader.loadUnattended({file});

    EXPECT_LE(QFileInfo(logFile()).size(), 100000);
    const QString log = importtest::readText(logFile());
    // The cut keeps a whole old line at the start, not the middle of one.
    EXPECT_TRUE(log.startsWith(QStringLiteral("Старая запись журнала номер "))) << log.left(80).toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral("Ошибочных записей: 0\n"))) << log.right(80).toStdString();
}

TEST(ImportRightsTest, OnlyTheAdministratorLoads)
{
    core::RunState state;
    // Role "b" is refused and role "a" is let through.
    state.role = QStringLiteral("b");
    try {
        files::ReferenceImport::requireAdministrator(state);
        FAIL() << "no error";
    } catch (const core::AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Загрузку данных может делать только администратор!"));
    }
    state.role = QStringLiteral("a");
    EXPECT_NO_THROW(files::ReferenceImport::requireAdministrator(state));
}

TEST(ImportTimingTest, ShowsTheShareTheTimeGoneAndTheTimeLeft)
{
    // 25 of 100 records in 10000 ms is 25% done and 10 s gone. The other 75 records at the same
    // pace take 10 × 75 / 25 = 30 s.
    const files::ImportTimes quarter = files::importTimes(25, 100, 10000);
    EXPECT_EQ(quarter.percent, QStringLiteral("25%"));
    EXPECT_EQ(quarter.elapsed, QStringLiteral("0:00:10"));
    EXPECT_EQ(quarter.remaining, QStringLiteral("0:00:30"));
    // 2 of 3 is 66.7%, shown rounded as 67%. 3725000 ms is 3725 s, which is 1 h, 2 min and 5 s.
    EXPECT_EQ(files::importTimes(2, 3, 3725000).percent, QStringLiteral("67%"));
    EXPECT_EQ(files::durationText(3725000), QStringLiteral("1:02:05"));
    // With no records done there is no pace to go on, so the time left is empty.
    EXPECT_EQ(files::importTimes(0, 10, 0).remaining, QString());
}

}  // namespace

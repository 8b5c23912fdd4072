// The administrator's start-up checks of the database: the upgrade file, the version that needs
// the update and the reference files waiting in the folder "import", run through the data
// module's checkUpgrade against a real database.

#include "import/ImportTestSupport.h"
#include "import/LoggedInModule.h"

#include "core/UpgradeCheck.h"
#include "core/UpgradeFile.h"
#include "db/DbError.h"
#include "support/CaseName.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using core::PromptButton;
using importtest::scalar;

namespace {

const QString kUpgradeQuestion = QStringLiteral(
    "Найден файл Parvenox.sql. Начать обновление ?\r\n(Убедитесь, что к базе данных никто не подключен, кроме Вас!)");
const QString kVersionQuestion = QStringLiteral(
    "Требуется выполнить обновление базы данных. Сделать это сейчас?\r\n(Убедитесь, что к базе данных никто не подключен, "
    "кроме Вас!)");
const QString kFilesQuestion = QStringLiteral("Найдены файлы автоматического обновления справочников. Загрузить их сейчас?");

// Fixture giving each test its own database and temporary working directory; the upgrade file,
// DB_INFO version and import folder are all prepared before login() so that checkUpgrade finds
// them when the test calls it.
class UpgradeTest : public ::testing::Test {
protected:
    // Replaces any earlier session with a new logged-in module over the same database and
    // directory; role "a" is the default and is the one that gets asked, while role "b" in
    // AHeadOfDepartmentIsNeverAsked gets no prompts at all.
    importtest::LoggedInModule& login(const QString& role = QStringLiteral("a"))
    {
        m_login = std::make_unique<importtest::LoggedInModule>(m_db, m_dir.path(), role);
        return *m_login;
    }
    // Answers are queued before checkUpgrade runs and every prompt shown is recorded in entries();
    // this dereferences m_login, so login() must come first.
    testsupport::ScriptedPrompts& prompts() { return m_login->prompts; }

    QString upgradeFile() const { return m_dir.filePath(QStringLiteral("Parvenox.sql")); }
    // Overwrites the file at the top of the working directory; the QFile closes and flushes when
    // it leaves scope, so the file is complete before the test logs in.
    void writeUpgradeFile(const QByteArray& text)
    {
        QFile file(upgradeFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // What another workstation sees: only committed work.
    QVariant committed(const QString& sql) { return scalar(*m_db.openSecondConnection(), sql); }
    // Writes the version through the fixture's own connection before login(), so checkUpgrade
    // reads the new value.
    void setVersion(const QString& version)
    {
        importtest::exec(m_db.database(), QStringLiteral("update DB_INFO set DB_VERSION=:V"), {{QStringLiteral("V"), version}});
    }

    // Members are destroyed in reverse order, so m_login goes first, then the temporary directory
    // with all its files, and the database last.
    testsupport::TestDatabase m_db;
    QTemporaryDir m_dir;
    std::unique_ptr<importtest::LoggedInModule> m_login;
};

// Statements are split on lines holding only a caret, with spaces and either line ending allowed;
// the empty piece between two carets yields no statement, and the INSERT of 2 after the last caret
// is never run, so list(ID) gives "1".
TEST_F(UpgradeTest, RunsTheStatementsBeforeTheLastCaretAndDeletesTheFile)
{
    writeUpgradeFile("CREATE TABLE UPG_A (ID INTEGER)\r\n  ^  \r\n"
                     "INSERT INTO UPG_A (ID)\n  VALUES (1)\n^\n"
                     "\n^\n"
                     "INSERT INTO UPG_A (ID) VALUES (2)\n");
    login();
    // Ok confirms the upgrade question.
    prompts().answer(PromptButton::Ok);
    m_login->module.checkUpgrade();

    // Reading through the second connection proves the work was committed and not just visible
    // inside the module's transaction.
    EXPECT_EQ(committed(QStringLiteral("select list(ID) from UPG_A")).toString(), QStringLiteral("1"));
    EXPECT_FALSE(QFileInfo::exists(upgradeFile()));
    EXPECT_EQ(committed(QStringLiteral("select DESCR from JOURNAL where OBJ='PROGRAM'")).toString(),
              QStringLiteral("Обновление программы из Parvenox.sql"));
    // Exactly two prompts: the warning-style confirmation and the information message after the
    // run.
    ASSERT_EQ(prompts().entries().size(), 2);
    EXPECT_EQ(prompts().entries()[0].title, QStringLiteral("Подтверждение"));
    EXPECT_EQ(prompts().entries()[0].text, kUpgradeQuestion);
    EXPECT_EQ(prompts().entries()[0].icon, core::PromptIcon::Warning);
    EXPECT_EQ(prompts().entries()[1].title, QStringLiteral("Сообщение"));
    EXPECT_EQ(prompts().entries()[1].text, QStringLiteral("Обновление закончено."));
    EXPECT_EQ(prompts().entries()[1].icon, core::PromptIcon::Information);
}

// The trigger body uses :N as a PSQL variable, so the statement must reach the server as written
// rather than having :N bound as a query parameter; on the first insert COUNT(*) is 0, so CNT is 0
// + 10 = 10.
TEST_F(UpgradeTest, AColonInATriggerBodyIsNoParameter)
{
    writeUpgradeFile("CREATE TABLE UPG_B (ID INTEGER, CNT INTEGER)\n^\n"
                     "CREATE TRIGGER UPG_B_BI FOR UPG_B BEFORE INSERT AS\n"
                     "DECLARE VARIABLE N INTEGER;\n"
                     "BEGIN\n"
                     "  SELECT COUNT(*) FROM UPG_B INTO :N;\n"
                     "  NEW.CNT = :N + 10;\n"
                     "END\n"
                     "^\n"
                     "INSERT INTO UPG_B (ID) VALUES (1)\n^\n");
    login();
    prompts().answer(PromptButton::Ok);
    m_login->module.checkUpgrade();
    EXPECT_EQ(committed(QStringLiteral("select CNT from UPG_B")).toInt(), 10);
}

// Statements run one by one: the first INSERT stays committed, the second throws DbError out of
// checkUpgrade and the third is never reached; the journal entry exists despite the failure, and
// the file stays for another try.
TEST_F(UpgradeTest, AFailingStatementKeepsTheEarlierOnesAndTheFile)
{
    writeUpgradeFile("INSERT INTO SPARAMS (FIDENT, FVALUE) VALUES ('UPG1', 'первый')\n^\n"
                     "INSERT INTO NO_SUCH_TABLE VALUES (1)\n^\n"
                     "INSERT INTO SPARAMS (FIDENT, FVALUE) VALUES ('UPG3', 'третий')\n^\n");
    login();
    prompts().answer(PromptButton::Ok);
    EXPECT_THROW(m_login->module.checkUpgrade(), db::DbError);

    EXPECT_EQ(committed(QStringLiteral("select FVALUE from SPARAMS where FIDENT='UPG1'")).toString(), QStringLiteral("первый"));
    EXPECT_EQ(committed(QStringLiteral("select count(*) from SPARAMS where FIDENT='UPG3'")).toInt(), 0);
    EXPECT_EQ(committed(QStringLiteral("select count(*) from JOURNAL where OBJ='PROGRAM'")).toInt(), 1);
    EXPECT_TRUE(QFileInfo::exists(upgradeFile()));
    // The shared transaction goes on for the rest of the run.
    EXPECT_EQ(scalar(m_login->module.database(), QStringLiteral("select count(*) from SPARAMS where FIDENT='UPG1'")).toInt(), 1);
}

// On Cancel nothing is run, the file stays and the journal stays empty, so the journal is written
// only after the question is confirmed.
TEST_F(UpgradeTest, CancelLeavesTheFileUnrun)
{
    writeUpgradeFile("INSERT INTO SPARAMS (FIDENT, FVALUE) VALUES ('UPG1', 'x')\n^\n");
    login();
    prompts().answer(PromptButton::Cancel);
    m_login->module.checkUpgrade();
    EXPECT_TRUE(QFileInfo::exists(upgradeFile()));
    EXPECT_EQ(committed(QStringLiteral("select count(*) from SPARAMS where FIDENT='UPG1'")).toInt(), 0);
    EXPECT_EQ(committed(QStringLiteral("select count(*) from JOURNAL")).toInt(), 0);
}

// An upgrade file, version 66 and a reference file are all present, yet role "b" sees no prompt
// and nothing is run, loaded or deleted.
TEST_F(UpgradeTest, AHeadOfDepartmentIsNeverAsked)
{
    writeUpgradeFile("INSERT INTO SPARAMS (FIDENT, FVALUE) VALUES ('UPG1', 'x')\n^\n");
    setVersion(QStringLiteral("66"));
    QDir(m_dir.path()).mkdir(QStringLiteral("import"));
    importtest::writeDbf(m_dir.filePath(QStringLiteral("import/S_TYPE.DBF")),
                         {{"TYPEID", files::DbfFieldType::Character, 10}}, {{"1"}});
    login(QStringLiteral("b"));
    m_login->module.checkUpgrade();
    EXPECT_TRUE(prompts().entries().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(upgradeFile()));
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(QStringLiteral("import/S_TYPE.DBF"))));
    EXPECT_EQ(committed(QStringLiteral("select count(*) from SPARAMS where FIDENT='UPG1'")).toInt(), 0);
}

// name becomes the test name through CaseName; asks says whether this stored version must bring up
// the update question.
struct VersionCase {
    const char* name;
    const char* version;
    bool asks;
};

class UpgradeVersionTest : public UpgradeTest, public ::testing::WithParamInterface<VersionCase> {};

// An answer is queued only when a question is expected; otherwise any prompt would show up in
// entries() and fail the emptiness check.
TEST_P(UpgradeVersionTest, OnlyVersion66AsksForTheUpdate)
{
    setVersion(QString::fromLatin1(GetParam().version));
    login();
    if (GetParam().asks)
        prompts().answer(PromptButton::Ok);
    m_login->module.checkUpgrade();
    if (!GetParam().asks) {
        EXPECT_TRUE(prompts().entries().isEmpty());
        return;
    }
    ASSERT_EQ(prompts().entries().size(), 2);
    EXPECT_EQ(prompts().entries()[0].text, kVersionQuestion);
    EXPECT_EQ(prompts().entries()[0].title, QStringLiteral("Подтверждение"));
    EXPECT_EQ(prompts().entries()[1].text, QStringLiteral("Обновление закончено."));
    // The references and settings were reopened.
    EXPECT_TRUE(m_login->module.queries().requestInstitutions.isOpen());
}

// " 66 " asks, so the stored value is trimmed; 65 and 450 both stay silent, so it is an exact
// match on 66 and not a lower-or-higher comparison, and "6.6" shows the dot is not ignored.
INSTANTIATE_TEST_SUITE_P(Versions, UpgradeVersionTest,
                         ::testing::Values(VersionCase{"Version66", "66", true}, VersionCase{"Version66WithSpaces", " 66 ", true},
                                           VersionCase{"Version65", "65", false}, VersionCase{"Version450", "450", false},
                                           VersionCase{"Version6Point6", "6.6", false}),
                         testsupport::CaseName());

// Cancelling the version question leaves only that one prompt and does not reopen the references.
TEST_F(UpgradeTest, CancelledVersionQuestionDoesNothingMore)
{
    setVersion(QStringLiteral("66"));
    login();
    prompts().answer(PromptButton::Cancel);
    m_login->module.checkUpgrade();
    EXPECT_EQ(prompts().texts(), QStringList{kVersionQuestion});
    EXPECT_FALSE(m_login->module.queries().requestInstitutions.isOpen());
}

// S_TYPE already holds TYPEID '1'; after the load that row has the new NAME and the count is 2, so
// rows are matched on TYPEID and updated rather than duplicated, while the Cyrillic-named file
// fills S_LPU.
TEST_F(UpgradeTest, ReferenceFilesInTheImportFolderAreLoadedOnRequestAndDeleted)
{
    importtest::exec(m_db.database(), QStringLiteral("insert into S_TYPE (TYPEID, NAME, DEL) values ('1', 'Старый', '-')"));
    QDir(m_dir.path()).mkdir(QStringLiteral("import"));
    const QString types = m_dir.filePath(QStringLiteral("import/S_TYPE.DBF"));
    const QString institutions = m_dir.filePath(QStringLiteral("import/ЛПУ.DBF"));
    importtest::writeDbf(types, {{"TYPEID", files::DbfFieldType::Character, 10}, {"NAME", files::DbfFieldType::Character, 30}},
                         {{"1", QStringLiteral("Новый")}, {"2", QStringLiteral("Второй")}});
    importtest::writeDbf(institutions, {{"C_OGRN", files::DbfFieldType::Character, 15},
                                        {"M_NAMES", files::DbfFieldType::Character, 50}},
                         {{"1027700000001", QStringLiteral("ЦРБ")}});
    login();
    // A single Ok accepts the files question.
    prompts().answer(PromptButton::Ok);
    m_login->module.checkUpgrade();

    EXPECT_EQ(prompts().texts(), (QStringList{kFilesQuestion, QStringLiteral("Автоматическая загрузка справочников закончена.")}));
    EXPECT_EQ(prompts().entries()[0].title, QStringLiteral("Подтверждение"));
    // This question uses the Question icon, whereas the upgrade file question uses Warning.
    EXPECT_EQ(prompts().entries()[0].icon, core::PromptIcon::Question);
    EXPECT_EQ(committed(QStringLiteral("select NAME from S_TYPE where TYPEID='1'")).toString(), QStringLiteral("Новый"));
    EXPECT_EQ(committed(QStringLiteral("select count(*) from S_TYPE")).toInt(), 2);
    EXPECT_EQ(committed(QStringLiteral("select M_NAMES from S_LPU")).toString(), QStringLiteral("ЦРБ"));
    EXPECT_FALSE(QFileInfo::exists(types));
    EXPECT_FALSE(QFileInfo::exists(institutions));
    // After a successful load the references are reopened, and the loaded files are gone from the
    // import folder.
    EXPECT_TRUE(m_login->module.queries().requestInstitutions.isOpen());
    // The load writes its log to Import_log.txt in the working directory, marking the run as
    // automatic and naming each reference loaded.
    const QString log = importtest::readText(m_dir.filePath(QStringLiteral("Import_log.txt")));
    EXPECT_TRUE(log.contains(QStringLiteral("\nАвтоматическое обновление\n")));
    EXPECT_TRUE(log.contains(QStringLiteral(": Загрузка справочника S_LPU")));
}

// answer is the reply to the retry question; filesKept says whether both files must still exist
// afterwards.
struct FailedLoadCase {
    const char* name;
    PromptButton answer;
    bool filesKept;
};

class UpgradeFailedLoadTest : public UpgradeTest, public ::testing::WithParamInterface<FailedLoadCase> {};

// SP_REQ.DBF fails to load, yet S_TYPE stays empty although its own file is fine, so all the files
// are loaded as one unit; Yes keeps both files for the next start and No deletes both.
TEST_P(UpgradeFailedLoadTest, AFailedLoadKeepsNothingAndAsksWhetherToTryAgain)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("import"));
    const QString good = m_dir.filePath(QStringLiteral("import/S_TYPE.DBF"));
    const QString bad = m_dir.filePath(QStringLiteral("import/SP_REQ.DBF"));
    importtest::writeDbf(good, {{"TYPEID", files::DbfFieldType::Character, 10}}, {{"1"}});
    importtest::writeDbf(bad, {{"ID", files::DbfFieldType::Character, 10}}, {{"abc"}});
    login();
    // The first answer accepts the files question, the second replies to the retry question.
    prompts().answer(PromptButton::Ok);
    prompts().answer(GetParam().answer);
    m_login->module.checkUpgrade();

    EXPECT_EQ(prompts().entries()[1].text,
              QStringLiteral("Автоматическая загрузка справочников не удалась из-за ошибок. Попробовать загрузить их при "
                             "следующем запуске?\r\n(Если выбрать \"Нет\", то файлы автоматического обновления будут удалены!)"));
    EXPECT_EQ(committed(QStringLiteral("select count(*) from S_TYPE")).toInt(), 0);
    EXPECT_EQ(QFileInfo::exists(good), GetParam().filesKept);
    EXPECT_EQ(QFileInfo::exists(bad), GetParam().filesKept);
}

INSTANTIATE_TEST_SUITE_P(Answers, UpgradeFailedLoadTest,
                         ::testing::Values(FailedLoadCase{"Yes", PromptButton::Yes, true},
                                           FailedLoadCase{"No", PromptButton::No, false}),
                         testsupport::CaseName());

// The lower-case file name is still recognised, since the files question appears; declining it
// leaves the file in place and loads nothing.
TEST_F(UpgradeTest, DeclinedReferenceFilesStayUnloaded)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("import"));
    const QString types = m_dir.filePath(QStringLiteral("import/s_type.dbf"));
    importtest::writeDbf(types, {{"TYPEID", files::DbfFieldType::Character, 10}}, {{"1"}});
    login();
    prompts().cancelNext();
    m_login->module.checkUpgrade();
    EXPECT_EQ(prompts().texts(), QStringList{kFilesQuestion});
    EXPECT_TRUE(QFileInfo::exists(types));
    EXPECT_EQ(committed(QStringLiteral("select count(*) from S_TYPE")).toInt(), 0);
}

// readUpgradeFile decodes the bytes as Windows-1251; upgradeStatements drops the caret line and
// the trailing line break and turns the \r\n inside the statement into \n, so the statement keeps
// its two lines.
TEST(UpgradeFileTest, WindowsTextIsReadAndStatementsKeepTheirLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Parvenox.sql"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("UPDATE SPARAMS SET FVALUE='\xcf\xf0\xe8\xe2\xe5\xf2'\r\nWHERE FIDENT='X'\r\n^\r\n");  // Windows-1251
    file.close();
    EXPECT_EQ(core::upgradeStatements(core::readUpgradeFile(path)),
              QStringList{QStringLiteral("UPDATE SPARAMS SET FVALUE='Привет'\nWHERE FIDENT='X'")});
}

}  // namespace

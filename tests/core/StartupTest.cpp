/*
 * Drives DataModule's start-up against a seeded test database, with scripted dialogs and prompts
 * answering for the user, and checks which dialogs appear, what reaches the settings file and what
 * run state results; the choices of start argument and main window are also checked on their own.
 * The fixture points AppPaths into a temporary folder and builds the module lazily in module(), so
 * a test can write settings, registry values and queued answers before the first start(). The exit
 * hook only counts calls, so a lost connection can be watched without ending the test process.
 */
#include "CoreSeed.h"
#include "ScriptedStartupDialogs.h"

#include "core/AppError.h"
#include "core/DataModule.h"
#include "files/import/SilentReferenceFilesLoad.h"
#include "core/IniFile.h"
#include "core/MainWindowChoice.h"
#include "support/ScriptedPrompts.h"
#include "core/UserRegistry.h"
#include "support/CaseName.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace core;
using testsupport::ScriptedPrompts;

namespace {

class StartupTest : public ::testing::Test {
protected:
    StartupTest()
    {
        m_paths.executableDir = m_dir.path();
        m_paths.settingsFile = m_dir.filePath(QStringLiteral("Parvenox.ini"));
        m_paths.siblingSettingsFile = m_dir.filePath(QStringLiteral("quendal/QUENDAL.INI"));
        m_paths.siblingDefaultDatabase = QStringLiteral("/srv/quendal/QUENDAL.GDB");
        db::Database& database = m_db.database();
        coreseed::addInstitution(database, QStringLiteral("LPU1"), QStringLiteral("1027700000001"), QStringLiteral("Поликлиника №1"));
        coreseed::addDepartment(database, 10, QStringLiteral("Терапия"), QStringLiteral("LPU1"));
        // User a (password 1) has role a and rights +;+; user v (password 2) has role v and rights
        // -; both are in department 10 of LPU1.
        coreseed::addUser(database, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("+;+"), 10);
        coreseed::addUser(database, QStringLiteral("v"), QStringLiteral("2"), QStringLiteral("v"), QStringLiteral("-"), 10);
    }

    DataModule& module()
    {
        // Created on first use; a test resets m_module to start over with a new module and the
        // same files.
        if (!m_module) {
            m_module = std::make_unique<DataModule>(m_prompts, m_dialogs, m_paths, m_registry, m_referenceFiles);
            m_module->setExitProcess([this] { ++m_exits; });
        }
        return *m_module;
    }

    // The program name goes first, so the arguments sit where a real command line puts them.
    void start(const QStringList& arguments = {}) { module().open(QStringList{QStringLiteral("parvenox")} + arguments); }

    void writeSettings(const QString& path, const std::optional<QString>& password = std::nullopt)
    {
        writeIniValue(m_paths.settingsFile, DataModule::kDataBasePathKey, path);
        // std::nullopt leaves the Password key absent, whereas an empty QString writes it empty.
        if (password)
            writeIniValue(m_paths.settingsFile, DataModule::kPasswordKey, *password);
    }

    QTemporaryDir m_dir;
    testsupport::TestDatabase m_db;
    AppPaths m_paths;
    // Initialised from m_dir, so m_dir must stay declared above it.
    UserRegistry m_registry{m_dir.filePath(QStringLiteral("registry.ini"))};
    ScriptedPrompts m_prompts;
    ScriptedStartupDialogs m_dialogs;
    files::SilentReferenceFilesLoad m_referenceFiles;
    // Declared last, so it is destroyed before the objects its constructor was given.
    std::unique_ptr<DataModule> m_module;
    int m_exits = 0;
};

TEST_F(StartupTest, FirstStartCreatesTheSettingsFileWithBothKeysEmptyAndOffersTheSiblingDefault)
{
    // Cancelling the path dialog ends the start before any connection.
    m_dialogs.answerPath(std::nullopt);
    start();

    // No sibling settings file exists, so the sibling's default database path is offered.
    EXPECT_EQ(m_dialogs.offeredPaths, QStringList{QStringLiteral("/srv/quendal/QUENDAL.GDB")});
    const IniFile settings(m_paths.settingsFile);
    EXPECT_EQ(settings.value(QStringLiteral("MAIN"), QStringLiteral("DataBasePath")), std::optional<QString>(QString()));
    EXPECT_EQ(settings.value(QStringLiteral("MAIN"), QStringLiteral("Password")), std::optional<QString>(QString()));
    EXPECT_TRUE(module().terminationRequested());
    EXPECT_FALSE(module().database().isConnected());
    EXPECT_EQ(m_dialogs.splashShown, 0);
}

TEST_F(StartupTest, FirstStartOffersTheSiblingProgramsDatabase)
{
    // A DataBasePath in the sibling's settings is offered in place of that default.
    writeIniValue(m_paths.siblingSettingsFile, QStringLiteral("DataBasePath"), QStringLiteral("dbhost:/data/QUENDAL.GDB"));
    m_dialogs.answerPath(std::nullopt);
    start();
    EXPECT_EQ(m_dialogs.offeredPaths, QStringList{QStringLiteral("dbhost:/data/QUENDAL.GDB")});
}

TEST_F(StartupTest, FirstStartRunsToTheEndWithTheChosenDatabase)
{
    m_dialogs.answerPath(m_db.path());
    // The wrong password gives one message, and the login dialog goes on to the next answer.
    m_dialogs.answerLogin(QStringLiteral("a"), QStringLiteral("wrong"));
    m_dialogs.answerLogin(QStringLiteral("a"), QStringLiteral("1"));
    start();

    const RunState& state = module().state();
    EXPECT_FALSE(module().terminationRequested());
    EXPECT_TRUE(module().database().isConnected());
    // The chosen path is stored in the settings file.
    EXPECT_EQ(readIniValue(m_paths.settingsFile, QStringLiteral("DataBasePath")), m_db.path());
    EXPECT_EQ(m_dialogs.splashShown, 1);
    EXPECT_EQ(state.userName, QStringLiteral("a"));
    EXPECT_EQ(state.role, QStringLiteral("a"));
    EXPECT_EQ(state.registerAccess, QStringLiteral("+;+"));
    EXPECT_EQ(state.institutionId, QStringLiteral("LPU1"));
    EXPECT_EQ(state.institutionName, QStringLiteral("Поликлиника №1"));
    EXPECT_FALSE(state.startingUp);
    EXPECT_FALSE(state.readOnlyDatabase);
    EXPECT_EQ(module().sourceCodes(), (QStringList{"0", "1", "2", "7"}));
    EXPECT_EQ(module().settings().value(QStringLiteral("ActualDate_Req_BSK")), QStringLiteral("2020-01-01"));
    EXPECT_TRUE(module().queries().requestInstitutions.isOpen());
    EXPECT_FALSE(module().fieldCaptions().captions().isEmpty());
    EXPECT_EQ(m_prompts.texts(), QStringList{QStringLiteral("Неправильный пароль для этого пользователя!")});
    // Every busy indicator raised during the start was taken down again.
    EXPECT_EQ(m_prompts.busyDepth(), 0);
    EXPECT_EQ(module().chooseMainWindow(), MainWindowKind::Requests);
}

TEST_F(StartupTest, OldRegistryValuesMoveIntoTheNewSettingsFile)
{
    // With no settings file, the registry values are moved into it and no path dialog appears.
    m_registry.setValue(QStringLiteral("DataBasePath"), m_db.path());
    m_registry.setValue(QStringLiteral("Password"), QStringLiteral("secret"));
    m_dialogs.answerLogin(QStringLiteral("v"), QStringLiteral("2"));
    start();

    EXPECT_TRUE(m_dialogs.offeredPaths.isEmpty());
    EXPECT_EQ(readIniValue(m_paths.settingsFile, QStringLiteral("DataBasePath")), m_db.path());
    EXPECT_EQ(readIniValue(m_paths.settingsFile, QStringLiteral("Password")), QStringLiteral("secret"));
    EXPECT_EQ(module().database().params().password, QStringLiteral("secret"));
    EXPECT_EQ(module().state().userName, QStringLiteral("v"));
}

TEST_F(StartupTest, WithoutAPasswordKeyTheFactoryDefaultIsUsed)
{
    writeSettings(m_db.path());
    m_dialogs.answerLogin(QStringLiteral("v"), QStringLiteral("2"));
    start();
    // With no Password key, the factory password and user are used.
    EXPECT_EQ(module().database().params().password, QStringLiteral("masterkey"));
    EXPECT_EQ(module().database().params().user, QStringLiteral("sysdba"));
}

TEST_F(StartupTest, CancelledLoginEndsTheStartWithInitStillInProgress)
{
    // Password key present but empty; no login is queued, so the dialog returns as cancelled.
    writeSettings(m_db.path(), QString());
    start();
    EXPECT_EQ(m_dialogs.loginShown, 1);
    EXPECT_TRUE(module().terminationRequested());
    // startingUp stays set because the start never finished.
    EXPECT_TRUE(module().state().startingUp);
    EXPECT_TRUE(module().state().userName.isEmpty());
}

TEST_F(StartupTest, PasswordArgumentStoresANonBlankEntryAndNeverConnects)
{
    writeSettings(m_db.path(), QStringLiteral("old"));
    // The surrounding spaces are trimmed before storing.
    m_prompts.answerText(QStringLiteral("  new  "));
    start({QStringLiteral("password")});

    const ScriptedPrompts::Entry& box = m_prompts.last();
    EXPECT_EQ(box.title, QStringLiteral("Введите пароль sysdba"));
    EXPECT_EQ(box.text, QStringLiteral("Пароль системного администратора InterBase:"));
    // The stored password is offered as the starting text.
    EXPECT_EQ(box.initial, QStringLiteral("old"));
    EXPECT_EQ(readIniValue(m_paths.settingsFile, QStringLiteral("Password")), QStringLiteral("new"));
    EXPECT_TRUE(module().terminationRequested());
    EXPECT_FALSE(module().database().isConnected());
}

TEST_F(StartupTest, PasswordArgumentWithABlankOrCancelledEntryKeepsTheStoredPassword)
{
    writeSettings(m_db.path(), QStringLiteral("old"));
    m_prompts.answerText(QStringLiteral("   "));
    // The argument matches in any case; a blank entry is ignored.
    start({QStringLiteral("PASSWORD")});
    EXPECT_EQ(readIniValue(m_paths.settingsFile, QStringLiteral("Password")), QStringLiteral("old"));
    EXPECT_TRUE(module().terminationRequested());

    // A new module for the second start; the settings file in m_dir is kept.
    m_module.reset();
    m_prompts.cancelNext();
    start({QStringLiteral("PASSWORD")});
    EXPECT_EQ(readIniValue(m_paths.settingsFile, QStringLiteral("Password")), QStringLiteral("old"));
    EXPECT_FALSE(module().database().isConnected());
}

TEST_F(StartupTest, PasswordArgumentOffersTheFactoryDefaultWhenNoneIsStored)
{
    m_prompts.cancelNext();
    start({QStringLiteral("PASSWORD")});
    // With no stored password the factory one is offered, in a masked field.
    EXPECT_EQ(m_prompts.last().initial, QStringLiteral("masterkey"));
    EXPECT_TRUE(m_prompts.last().masked);
}

TEST_F(StartupTest, DbPathArgumentOffersTheStoredPathAndStoresTheChoice)
{
    writeSettings(QStringLiteral("/old/base.fdb"));
    m_dialogs.answerPath(QStringLiteral("dbhost:/new/base.fdb"));
    start({QStringLiteral("DbPath")});
    // The stored path is offered and the choice replaces it; the program then ends without
    // connecting.
    EXPECT_EQ(m_dialogs.offeredPaths, QStringList{QStringLiteral("/old/base.fdb")});
    EXPECT_EQ(readIniValue(m_paths.settingsFile, QStringLiteral("DataBasePath")), QStringLiteral("dbhost:/new/base.fdb"));
    EXPECT_TRUE(module().terminationRequested());
    EXPECT_FALSE(module().database().isConnected());
}

TEST_F(StartupTest, AFailedConnectionReachesTheCaller)
{
    writeSettings(m_dir.filePath(QStringLiteral("missing.fdb")));
    // The connection error is not caught by the start, and no login is attempted.
    EXPECT_THROW(start(), db::DbError);
    EXPECT_FALSE(module().database().isConnected());
    EXPECT_EQ(m_dialogs.loginShown, 0);
}

struct VersionCase {
    const char* name;
    const char* version;
    bool readOnly;
};

class ReadOnlyVersionTest : public StartupTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(ReadOnlyVersionTest, OnlyANumberUpTo430MakesTheDatabaseReadOnly)
{
    // DB_VERSION is compared as a number: 66 counts as at most 430 although the text 66 sorts
    // after 430, and text that is no number, or none at all, leaves the database writable.
    coreseed::exec(m_db.database(), QStringLiteral("update DB_INFO set DB_VERSION=:V"),
                   {{QStringLiteral("V"), QString::fromLatin1(GetParam().version)}});
    writeSettings(m_db.path());
    m_dialogs.answerLogin(QStringLiteral("v"), QStringLiteral("2"));
    start();
    EXPECT_EQ(module().state().readOnlyDatabase, GetParam().readOnly) << GetParam().version;
}

INSTANTIATE_TEST_SUITE_P(Versions, ReadOnlyVersionTest,
                         ::testing::Values(VersionCase{"Version430", "430", true}, VersionCase{"Version431", "431", false},
                                           VersionCase{"Version66", "66", true}, VersionCase{"NotANumber", "abc", false},
                                           VersionCase{"Empty", "", false}),
                         testsupport::CaseName());

TEST_F(StartupTest, ConnectionClosingUnderTheRequestsWindowEndsTheProgram)
{
    writeSettings(m_db.path());
    m_dialogs.answerLogin(QStringLiteral("v"), QStringLiteral("2"));
    start();
    bool visible = true;
    // The callable is asked when the connection closes, so what it returns is decided at that
    // moment.
    module().setRequestsWindowVisible([&visible] { return visible; });
    // Closing the connection with the requests window shown shows the error and calls the exit
    // hook once.
    module().database().disconnect();
    EXPECT_EQ(m_exits, 1);
    EXPECT_EQ(m_prompts.last().title, QStringLiteral("Ошибка"));
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Отсутствует соединение с сервером! Все несохраненные данные будут потеряны."));
    EXPECT_EQ(m_prompts.last().icon, PromptIcon::Error);
}

TEST_F(StartupTest, ClosingWhileTerminatingOrWithoutTheRequestsWindowIsQuiet)
{
    writeSettings(m_db.path());
    m_dialogs.answerLogin(QStringLiteral("v"), QStringLiteral("2"));
    start();
    module().setRequestsWindowVisible([] { return false; });
    module().database().disconnect();
    // Hidden requests window: the exit hook is not called.
    EXPECT_EQ(m_exits, 0);

    m_dialogs.answerLogin(QStringLiteral("v"), QStringLiteral("2"));
    // The same module is started again for the second case.
    start();
    module().setRequestsWindowVisible([] { return true; });
    // Already terminating: the exit hook is not called either.
    module().setTerminating(true);
    module().database().disconnect();
    EXPECT_EQ(m_exits, 0);
}

struct ChoiceCase {
    const char* name;
    StartArgument argument;
    const char* role;
    const char* wreg;
    MainWindowKind window;
};

class MainWindowChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(MainWindowChoiceTest, FollowsTheRights)
{
    RunState state;
    state.role = QString::fromLatin1(GetParam().role);
    state.registerAccess = QString::fromLatin1(GetParam().wreg);
    // Only the role and register rights are set; everything else in RunState keeps its defaults.
    EXPECT_EQ(chooseMainWindow(GetParam().argument, state), GetParam().window)
        << GetParam().role << " " << GetParam().wreg;
}

// Role - has no requests window: with register access the register opens, without it nothing does.
// Asking for the register without access falls back to the requests window when the role allows
// one.
INSTANTIATE_TEST_SUITE_P(Rights, MainWindowChoiceTest, ::testing::Values(
    ChoiceCase{"Administrator", StartArgument::None, "a", "+;+", MainWindowKind::Requests},
    ChoiceCase{"AdministratorAskingForTheRegister", StartArgument::Registr, "a", "+;+", MainWindowKind::Register},
    ChoiceCase{"DoctorAskingForTheRegister", StartArgument::Registr, "v", "+", MainWindowKind::Register},
    ChoiceCase{"AskingForTheRegisterWithoutAccess", StartArgument::Registr, "b", "-", MainWindowKind::Requests},
    ChoiceCase{"AskingForTheRegisterWithoutAnyRights", StartArgument::Registr, "-", "-", MainWindowKind::None},
    ChoiceCase{"RegisterAndImportWithoutRequests", StartArgument::None, "-", "+;+", MainWindowKind::Register},
    ChoiceCase{"RegisterWithoutRequests", StartArgument::None, "-", "+", MainWindowKind::Register},
    ChoiceCase{"NoRights", StartArgument::None, "-", "-", MainWindowKind::None},
    ChoiceCase{"DoctorWithoutRegister", StartArgument::None, "v", "-", MainWindowKind::Requests}),
    testsupport::CaseName());

TEST(StartArgumentTest, OnlyTheFirstArgumentCountsWithoutRegardToCase)
{
    const QString program = QStringLiteral("/opt/parvenox/parvenox");
    // Only the first argument after the program is read, in any case: dbpath PASSWORD gives
    // DbPath, other REGISTR gives None.
    EXPECT_EQ(parseStartArgument({program, QStringLiteral("registr")}), StartArgument::Registr);
    EXPECT_EQ(parseStartArgument({program, QStringLiteral("Setup")}), StartArgument::Setup);
    EXPECT_EQ(parseStartArgument({program, QStringLiteral("dbpath"), QStringLiteral("PASSWORD")}), StartArgument::DbPath);
    EXPECT_EQ(parseStartArgument({program, QStringLiteral("other"), QStringLiteral("REGISTR")}), StartArgument::None);
    EXPECT_EQ(parseStartArgument({program}), StartArgument::None);
    // Judged by the file's base name, setup in any case, with or without .exe.
    EXPECT_TRUE(isSetupExecutable(QStringLiteral("/media/cd/SETUP.EXE")));
    EXPECT_TRUE(isSetupExecutable(QStringLiteral("/media/cd/setup")));
    EXPECT_FALSE(isSetupExecutable(program));
}

TEST_F(StartupTest, RegistrArgumentInLowerCaseOpensTheRegisterForAUserWithAccess)
{
    writeSettings(m_db.path());
    m_dialogs.answerLogin(QStringLiteral("a"), QStringLiteral("1"));
    // The lower-case argument reaches the main window choice: a user with register access gets the
    // register.
    start({QStringLiteral("registr")});
    EXPECT_EQ(module().chooseMainWindow(), MainWindowKind::Register);
}

}  // namespace

namespace {

TEST_F(StartupTest, ReferencesOfAnOlderSiblingDatabaseStopTheStartWithTheVersionMessage)
{
    // Without SP_REQREASON the database is taken for an older sibling's, and the start stops with
    // an AppError.
    coreseed::exec(m_db.database(), QStringLiteral("drop table SP_REQREASON"));
    writeSettings(m_db.path());
    m_dialogs.answerLogin(QStringLiteral("v"), QStringLiteral("2"));
    try {
        start();
        FAIL() << "the start went on without SP_REQREASON";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Версия программы \"Quendal\" должна быть не ниже 13.1.1.290."));
    }
    // The start stays unfinished, yet the busy indicator was taken down despite the exception.
    EXPECT_TRUE(module().state().startingUp);
    EXPECT_EQ(m_prompts.busyDepth(), 0);
}

// "Выбрать БД": the chosen database's users log in and the program works on it; a path that
// cannot be opened or a cancelled login leaves the program, and the settings file, on the
// database it was on.
TEST_F(StartupTest, ChoosingAnotherDatabaseLogsInThereAndAFailedChoiceKeepsTheOldOne)
{
    testsupport::TestDatabase other;
    // A second database with its own institution and user b, who does not exist in the first.
    coreseed::addInstitution(other.database(), QStringLiteral("LPU2"), QStringLiteral("1027700000002"), QStringLiteral("Больница №2"));
    coreseed::addDepartment(other.database(), 20, QStringLiteral("Хирургия"), QStringLiteral("LPU2"));
    coreseed::addUser(other.database(), QStringLiteral("b"), QStringLiteral("3"), QStringLiteral("b"), QStringLiteral("+"), 20);
    writeSettings(m_db.path());
    m_dialogs.answerLogin(QStringLiteral("a"), QStringLiteral("1"));
    start();
    ASSERT_TRUE(module().database().isConnected());
    const auto settingsPath = [this] { return readIniValue(m_paths.settingsFile, DataModule::kDataBasePathKey); };

    m_dialogs.answerPath(other.path());
    m_dialogs.answerLogin(QStringLiteral("a"), QStringLiteral("1"));  // not a user there
    m_dialogs.answerLogin(QStringLiteral("b"), QStringLiteral("3"));
    EXPECT_EQ(module().changeDatabase(), DataModule::DatabaseChange::Changed);
    // The current path is offered as the default.
    EXPECT_EQ(m_dialogs.offeredPaths.last(), m_db.path());
    EXPECT_EQ(module().database().params().path, other.path());
    EXPECT_EQ(module().state().userName, QStringLiteral("b"));
    EXPECT_EQ(module().state().institutionId, QStringLiteral("LPU2"));
    EXPECT_EQ(settingsPath(), other.path());

    const QString missing = m_dir.filePath(QStringLiteral("нет/такой.fdb"));
    // A path that cannot be opened reports Failed.
    m_dialogs.answerPath(missing);
    EXPECT_EQ(module().changeDatabase(), DataModule::DatabaseChange::Failed);
    m_dialogs.answerPath(m_db.path());  // the login is cancelled
    // A cancelled login reports Cancelled, which is kept apart from Failed for a path that cannot
    // be opened.
    EXPECT_EQ(module().changeDatabase(), DataModule::DatabaseChange::Cancelled);
    EXPECT_EQ(module().database().params().path, other.path());
    EXPECT_EQ(settingsPath(), other.path());
    EXPECT_EQ(module().state().userName, QStringLiteral("b"));
    // b exists only in the second database, so this shows the module still works on it.
    EXPECT_EQ(db::Statement(module().database(), QStringLiteral("select count(*) from SP_USER where NAME='b'")).scalar().toInt(), 1);
    EXPECT_EQ(m_exits, 0);
}

}  // namespace

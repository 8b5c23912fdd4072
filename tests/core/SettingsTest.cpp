/*
 * Checks how settings move between the SPARAMS table, the in-memory SettingsList, the parameters
 * dialog's editor, INI files and the paths derived from the program's folder and environment. The
 * fixture reads SPARAMS back directly, so checks see what reached the table rather than what the
 * code keeps in memory. The all-or-none case runs the dialog's store against two kinds of failing
 * write, each in a database of its own, and ScopedEnvironment lets the path tests change variables
 * and put them back.
 */
#include "CoreSeed.h"

#include "core/AppPaths.h"
#include "core/IniFile.h"
#include "core/ManualFile.h"
#include "core/ParamsEditor.h"
#include "core/SettingsList.h"
#include "core/SettingsReload.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace core;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    QVariant stored(const QString& key)
    {
        return coreseed::scalar(m_db.database(), QStringLiteral("select FVALUE from SPARAMS where FIDENT=:K"),
                                {{QStringLiteral("K"), key}});
    }
    // Counted separately so a check can tell an updated row from a duplicate, and a row holding
    // NULL from a missing one.
    int rows(const QString& key)
    {
        return coreseed::scalar(m_db.database(), QStringLiteral("select count(*) from SPARAMS where FIDENT=:K"),
                                {{QStringLiteral("K"), key}}).toInt();
    }

    testsupport::TestDatabase m_db;
    SettingsList m_settings;
};

TEST_F(SettingsTest, ReloadDerivesTheInstitutionPasswordAndBskPeriod)
{
    db::Database& database = m_db.database();
    // Seeds an institution whose registration number matches @PEOPLE-C_OGRN below; reload finds
    // the LPU value through that number.
    coreseed::addInstitution(database, QStringLiteral("LPU7"), QStringLiteral("1027700000007"), QStringLiteral("ЦРБ"));
    coreseed::setParam(database, QStringLiteral("@PEOPLE-C_OGRN"), QStringLiteral("1027700000007"));
    // Reload copies this value into ServicePassword.
    coreseed::setParam(database, QStringLiteral("Stavrel-Password"), QStringLiteral("s3cret"));
    // Present but empty counts as unset: reload fills it by updating this same row, as rows() == 1
    // shows.
    coreseed::setParam(database, QStringLiteral("LPU"), QString());  // present but empty

    reloadSettings(database, m_settings);

    EXPECT_EQ(m_settings.value(QStringLiteral("LPU")), QStringLiteral("LPU7"));
    EXPECT_EQ(m_settings.value(QStringLiteral("ServicePassword")), QStringLiteral("s3cret"));
    // With no ActualDate_Req_BSK row at all, reload supplies 2020-01-01.
    EXPECT_EQ(m_settings.value(QStringLiteral("ActualDate_Req_BSK")), QStringLiteral("2020-01-01"));
    EXPECT_EQ(stored(QStringLiteral("LPU")).toString(), QStringLiteral("LPU7"));
    EXPECT_EQ(rows(QStringLiteral("LPU")), 1);
    EXPECT_EQ(stored(QStringLiteral("ServicePassword")).toString(), QStringLiteral("s3cret"));
    EXPECT_EQ(stored(QStringLiteral("ActualDate_Req_BSK")).toString(), QStringLiteral("2020-01-01"));
    // Committed: another connection sees the derived rows.
    auto other = m_db.openSecondConnection();
    EXPECT_EQ(coreseed::scalar(*other, QStringLiteral("select FVALUE from SPARAMS where FIDENT='LPU'")).toString(),
              QStringLiteral("LPU7"));
}

TEST_F(SettingsTest, ReloadKeepsWhatIsSetAndTheServersOrder)
{
    db::Database& database = m_db.database();
    // An LPU already set is kept as it is, although a registration number is also given.
    coreseed::setParam(database, QStringLiteral("LPU"), QStringLiteral("MINE"));
    coreseed::setParam(database, QStringLiteral("@PEOPLE-C_OGRN"), QStringLiteral("1027700000007"));
    coreseed::setParam(database, QStringLiteral("ActualDate_Req_BSK"), QStringLiteral("2024-01-01;2025-01-01"));

    reloadSettings(database, m_settings);

    EXPECT_EQ(m_settings.value(QStringLiteral("LPU")), QStringLiteral("MINE"));
    EXPECT_EQ(m_settings.value(QStringLiteral("lpu")), QStringLiteral("MINE"));  // names match without case
    EXPECT_EQ(m_settings.value(QStringLiteral("ActualDate_Req_BSK")), QStringLiteral("2024-01-01;2025-01-01"));
    // Without Stavrel-Password no ServicePassword line is created, and value() of a missing name
    // is empty.
    EXPECT_TRUE(m_settings.value(QStringLiteral("ServicePassword")).isEmpty());
    EXPECT_FALSE(m_settings.contains(QStringLiteral("ServicePassword")));
    const db::Dataset order = db::Statement(database, QStringLiteral("SELECT FIDENT FROM sparams")).open();
    ASSERT_EQ(order.rowCount(), m_settings.size());
    // No order by: the lines are expected in whatever order the server returns the rows, each as
    // NAME=value; trimmed() allows for a padded FIDENT.
    for (int row = 0; row < order.rowCount(); ++row)
        EXPECT_TRUE(m_settings.lines().at(row).startsWith(order.value(row, 0).toString().trimmed() + QLatin1Char('=')));
}

TEST_F(SettingsTest, AnUnknownRegistrationNumberGivesAnEmptyInstitutionRow)
{
    // A number that matches no institution still creates the LPU row, holding an empty value.
    coreseed::setParam(m_db.database(), QStringLiteral("@PEOPLE-C_OGRN"), QStringLiteral("0000000000000"));
    reloadSettings(m_db.database(), m_settings);
    EXPECT_TRUE(m_settings.contains(QStringLiteral("LPU")));
    EXPECT_TRUE(m_settings.value(QStringLiteral("LPU")).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("LPU")), 1);
    EXPECT_EQ(stored(QStringLiteral("LPU")).toString(), QString());
}

TEST_F(SettingsTest, ParamsDialogStoresItsThreeRows)
{
    coreseed::setParam(m_db.database(), QStringLiteral("ServicePassword"), QStringLiteral("old"));
    ParamsEditor editor(m_db.database());
    // load() reads the current rows so value() can report them.
    editor.load();
    EXPECT_EQ(editor.value(QStringLiteral("ServicePassword")), QStringLiteral("old"));

    // Arguments are LPU, service password and ServiceSertID; the password is trimmed, while the
    // inner space of 01 AB is kept.
    editor.storeDialogValues(QStringLiteral("LPU1"), QStringLiteral("  new  "), QStringLiteral("01 AB"));
    EXPECT_EQ(stored(QStringLiteral("LPU")).toString(), QStringLiteral("LPU1"));
    EXPECT_EQ(stored(QStringLiteral("ServicePassword")).toString(), QStringLiteral("new"));
    EXPECT_EQ(stored(QStringLiteral("ServiceSertID")).toString(), QStringLiteral("01 AB"));
    // The existing password row is updated, not duplicated.
    EXPECT_EQ(rows(QStringLiteral("ServicePassword")), 1);

    // An empty LPU is written as NULL into the same row rather than removing it.
    editor.storeDialogValues(QString(), QStringLiteral("new"), QString());
    EXPECT_TRUE(stored(QStringLiteral("LPU")).isNull());
    EXPECT_EQ(rows(QStringLiteral("LPU")), 1);
}

// The dialog's three rows are stored in one step: when the second fails, the first is not left
// committed behind a dialog that reports nothing stored.
struct SecondRowFailure {
    const char* name;
    // Makes the write of the password row fail; returns what must live while it is written.
    std::function<std::unique_ptr<db::Database>(testsupport::TestDatabase&)> arrange;
};

const SecondRowFailure kSecondRowFailures[] = {
    {"RefusedByATrigger",
     [](testsupport::TestDatabase& db) {
         // A before-update trigger, so the write fails because the dialog updates an existing
         // ServicePassword row; nothing has to stay alive, hence the empty pointer.
         coreseed::exec(db.database(), QStringLiteral("create exception E_PARAMS_TEST 'refused'"));
         coreseed::exec(db.database(), QStringLiteral("create trigger T_PARAMS_TEST for SPARAMS before update as begin "
                                                      "if (new.FIDENT = 'ServicePassword') then exception E_PARAMS_TEST; end"));
         return std::unique_ptr<db::Database>();
     }},
    {"LockedByAnotherWorkstation",
     [](testsupport::TestDatabase& db) {
         std::unique_ptr<db::Database> other = db.openSecondConnection();
         // Left uncommitted on the second connection, the update keeps a lock on the row; the test
         // expects the editor's write of it to throw.
         db::Statement(*other, QStringLiteral("update SPARAMS set FVALUE='held' where FIDENT='ServicePassword'")).execute();
         return other;  // its transaction holds the row until the test ends
     }},
};

TEST_F(SettingsTest, ParamsDialogStoresAllThreeRowsOrNone)
{
    // Each case builds its own database, so the first case's trigger cannot affect the second.
    for (const SecondRowFailure& failure : kSecondRowFailures) {
        SCOPED_TRACE(failure.name);
        testsupport::TestDatabase db;
        coreseed::setParam(db.database(), QStringLiteral("LPU"), QStringLiteral("OLD"));
        coreseed::setParam(db.database(), QStringLiteral("ServicePassword"), QStringLiteral("old"));
        ParamsEditor editor(db.database());
        editor.load();
        // Declared after db, so this connection is destroyed first, before the database it was
        // opened on.
        const std::unique_ptr<db::Database> holder = failure.arrange(db);

        // LPU is written before the password, so only a rollback of the whole store keeps it at
        // OLD.
        EXPECT_ANY_THROW(editor.storeDialogValues(QStringLiteral("NEW"), QStringLiteral("new"), QStringLiteral("01 AB")));

        // The editor's own copy keeps OLD too.
        EXPECT_EQ(editor.value(QStringLiteral("LPU")), QStringLiteral("OLD"));
        // Lists every SPARAMS row as FIDENT=value sorted by name, with NULL shown as <null>, so a
        // stray ServiceSertID row or any changed value would alter the string.
        const QString sql = QStringLiteral("select list(FIDENT || '=' || coalesce(FVALUE, '<null>'), ';') "
                                           "from (select * from SPARAMS order by FIDENT)");
        EXPECT_EQ(coreseed::scalar(db.database(), sql).toString(), QStringLiteral("LPU=OLD;ServicePassword=old"));
        // A fresh connection sees only committed data, so this also shows nothing was committed.
        const std::unique_ptr<db::Database> reader = db.openSecondConnection();
        EXPECT_EQ(coreseed::scalar(*reader, sql).toString(), QStringLiteral("LPU=OLD;ServicePassword=old"));
    }
}

TEST(IniFileTest, AbsentKeysTakeTheDefaultPresentEmptyKeysDoNot)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/Parvenox.ini"));
    // Neither the key nor the file exists, so the default is returned.
    EXPECT_EQ(readIniValue(path, QStringLiteral("Password"), QStringLiteral("masterkey")), QStringLiteral("masterkey"));
    // The write creates the missing sub folder and the file.
    writeIniValue(path, QStringLiteral("Password"), QString());
    // Present but empty wins over the default; key names match without regard to case.
    EXPECT_EQ(readIniValue(path, QStringLiteral("password"), QStringLiteral("masterkey")), QString());
    writeIniValue(path, QStringLiteral("FilenameEdit1_Text"), QStringLiteral("/home/u/файл.dbf"), QStringLiteral("TfmImport"));
    writeIniValue(path, QStringLiteral("DataBasePath"), QStringLiteral("/data/base.fdb"));
    EXPECT_EQ(readIniValue(path, QStringLiteral("DATABASEPATH")), QStringLiteral("/data/base.fdb"));
    // Section names match without regard to case too; without one, MAIN is used.
    EXPECT_EQ(readIniValue(path, QStringLiteral("FilenameEdit1_Text"), {}, QStringLiteral("tfmimport")),
              QStringLiteral("/home/u/файл.dbf"));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // MAIN comes first and keys keep the order of their first write; sections are parted by a
    // blank line and lines end in LF.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("[MAIN]\nPassword=\nDataBasePath=/data/base.fdb\n\n[TfmImport]\nFilenameEdit1_Text=/home/u/файл.dbf\n"));
}

TEST(IniFileTest, ReadsTheSiblingsWindowsFileAndKeepsForeignLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QUENDAL.INI"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Windows-1251 bytes of "Сервер" and CR LF line ends, as the sibling program writes them.
    file.write("; \xD1\xE5\xF0\xE2\xE5\xF0\r\n[Main]\r\nDataBasePath = srv:C:\\Q\\QUENDAL.GDB \r\n");
    file.close();
    // Read despite the Windows-1251 bytes and CR LF ends, and the spaces around the value are
    // trimmed.
    EXPECT_EQ(readIniValue(path, QStringLiteral("DataBasePath")), QStringLiteral("srv:C:\\Q\\QUENDAL.GDB"));

    IniFile ini(path);
    // MAIN finds the existing [Main] section, which keeps its own spelling.
    ini.setValue(QStringLiteral("MAIN"), QStringLiteral("Other"), QStringLiteral("1"));
    ini.save();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The save writes UTF-8 with LF ends, keeps the existing lines as they were, spaces included,
    // and appends the new key to its section.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("; Сервер\n[Main]\nDataBasePath = srv:C:\\Q\\QUENDAL.GDB \nOther=1\n"));
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    void set(const char* name, const QString& value)
    {
        // Both the old value and whether it was set are kept, since an unset variable and an empty
        // one differ.
        m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        // A null QString removes the variable; an empty one would set it empty.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~ScopedEnvironment()
    {
        // Restored newest first, so when one name is set twice, as PARVENOX_INI is below, the
        // original value saved by the first set is applied last.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    struct Saved {
        // Points at the caller's string; the tests pass literals, which last for the whole run.
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    QVector<Saved> m_saved;
};

TEST(AppPathsTest, SettingsFileBesideTheProgramElsePerUserUnlessNamed)
{
    QTemporaryDir dir;
    ScopedEnvironment environment;
    // The per-user folders point into the temporary folder and the overriding variables are
    // removed, so only the program's folder decides.
    environment.set("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")));
    environment.set("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")));
    environment.set("XDG_STATE_HOME", dir.filePath(QStringLiteral("state")));
    environment.set("PARVENOX_INI", QString());
    environment.set("PARVENOX_SIBLING_INI", QString());
    environment.set("PARVENOX_SIBLING_DB", QString());

    // An existing program folder keeps the settings and error log beside the program; the sibling
    // program's files come from the per-user config and data folders.
    const AppPaths beside = AppPaths::forExecutable(dir.path());
    EXPECT_EQ(beside.settingsFile, dir.filePath(QStringLiteral("Parvenox.ini")));
    EXPECT_EQ(beside.errorLogFile(), dir.filePath(QStringLiteral("ErrorLog.txt")));
    EXPECT_EQ(beside.siblingSettingsFile, dir.filePath(QStringLiteral("config/quendal/QUENDAL.INI")));
    EXPECT_EQ(beside.siblingDefaultDatabase, dir.filePath(QStringLiteral("data/quendal/QUENDAL.GDB")));

    // A program folder that does not exist sends settings, upgrade script and import folder to the
    // per-user config folder and the error log to the state folder.
    const AppPaths perUser = AppPaths::forExecutable(dir.filePath(QStringLiteral("no-such-folder")));
    EXPECT_EQ(perUser.settingsFile, dir.filePath(QStringLiteral("config/parvenox/Parvenox.ini")));
    EXPECT_EQ(perUser.upgradeFile(), dir.filePath(QStringLiteral("config/parvenox/Parvenox.sql")));
    EXPECT_EQ(perUser.importDir(), dir.filePath(QStringLiteral("config/parvenox/import")));
    EXPECT_EQ(perUser.errorLogFile(), dir.filePath(QStringLiteral("state/parvenox/ErrorLog.txt")));

    // Set variables replace the derived paths as given, even with the program folder present.
    environment.set("PARVENOX_INI", QStringLiteral("/etc/parvenox/site.ini"));
    environment.set("PARVENOX_SIBLING_INI", QStringLiteral("/etc/quendal/QUENDAL.INI"));
    environment.set("PARVENOX_SIBLING_DB", QStringLiteral("dbhost:/data/QUENDAL.GDB"));
    const AppPaths named = AppPaths::forExecutable(dir.path());
    EXPECT_EQ(named.settingsFile, QStringLiteral("/etc/parvenox/site.ini"));
    EXPECT_EQ(named.siblingSettingsFile, QStringLiteral("/etc/quendal/QUENDAL.INI"));
    EXPECT_EQ(named.siblingDefaultDatabase, QStringLiteral("dbhost:/data/QUENDAL.GDB"));
}

// The settings hold the connection's password: a file the program creates is its owner's alone;
// a user without settings starts from the system's default in the configuration folders.
TEST(AppPathsTest, ANewSettingsFileIsPrivateAndStartsFromTheSystemDefault)
{
    QTemporaryDir dir;
    const QString created = dir.filePath(QStringLiteral("new/Parvenox.ini"));
    // Written to a file and folder that did not exist, so the program creates it here.
    writeIniValue(created, QStringLiteral("Password"), QStringLiteral("secret"));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // No group or other permission bit may be set.
    EXPECT_EQ(QFile::permissions(created) & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(created).testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    ScopedEnvironment environment;
    environment.set("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")));
    // The system configuration folder is searched under parvenox for a default file.
    environment.set("XDG_CONFIG_DIRS", dir.filePath(QStringLiteral("etc-xdg")));
    environment.set("PARVENOX_INI", QString());
    const QString system = dir.filePath(QStringLiteral("etc-xdg/parvenox/Parvenox.ini"));
    writeIniValue(system, QStringLiteral("DataBasePath"), QStringLiteral("dbhost:/srv/clinic.fdb"));
    writeIniValue(system, QStringLiteral("User"), QStringLiteral("PARVENOX_WS"));
    const AppPaths paths = AppPaths::forExecutable(dir.filePath(QStringLiteral("no-such-folder")));
    // The missing program folder makes the settings per-user.
    EXPECT_TRUE(paths.perUserSettings);
    EXPECT_EQ(paths.systemSettingsFile, system);
}

// The manual of an installed program is found in its documentation folder; an old copy beside
// the program wins.
TEST(AppPathsTest, TheManualIsFoundBesideTheProgramOrInTheDocumentationFolder)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("usr/bin"));
    QDir().mkpath(bin);
    // Nothing beside the program and nothing installed gives an empty path.
    EXPECT_TRUE(findManual(bin, QStringLiteral("Руководство.doc")).isEmpty());
    const QString installed = dir.filePath(QStringLiteral("usr/share/doc/parvenox/Руководство.html"));
    writeIniValue(installed, QStringLiteral("x"), QStringLiteral("y"));  // any file will do
    // The installed manual under share/doc/parvenox beside the bin folder is found, even with
    // another extension than the name asked for.
    EXPECT_EQ(findManual(bin, QStringLiteral("Руководство.doc")), installed);
    const QString legacy = QDir(bin).filePath(QStringLiteral("Руководство.doc"));
    writeIniValue(legacy, QStringLiteral("x"), QStringLiteral("y"));
    // A file with the asked-for name beside the program is preferred once it exists.
    EXPECT_EQ(findManual(bin, QStringLiteral("Руководство.doc")), legacy);
}

}  // namespace

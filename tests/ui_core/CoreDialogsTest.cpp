/*
 * Qt Test cases that drive the login, database-path, user-editing, settings and start-up dialogs
 * by clicks and keys on real widgets, then check widget state, the recorded prompt texts and the
 * database. init gives each test a fresh schema database, a registry file in its own temporary
 * folder and emptied prompts and run state, then seeds one institution, one department and the
 * users a and v. Tests that run the data module's whole open rely on a polling timer that answers
 * whichever modal dialog is active, because open blocks inside the dialogs' own loops. QTEST_MAIN
 * supplies the application that the widgets need.
 */
#include "core/CoreSeed.h"

#include "core/DataModule.h"
#include "core/DatabasePathRules.h"
#include "core/IniFile.h"
#include "core/LoginService.h"
#include "core/RunState.h"
#include "support/ScriptedPrompts.h"
#include "core/UserEditor.h"
#include "core/UserRegistry.h"
#include "files/import/SilentReferenceFilesLoad.h"
#include "support/TestDatabase.h"
#include "ui/core/QtStartupDialogs.h"
#include "ui/core/DatabasePathDialog.h"
#include "ui/core/LoginDialog.h"
#include "ui/core/SettingsDialog.h"
#include "ui/core/UserEditDialog.h"
#include "core/SettingKeys.h"
#include "support/LoggedInModule.h"
#include "ui/requests/RequestsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

// The start-up and user dialogs driven the way a user drives them, on the offscreen platform,
// against a real database.
class CoreDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loginDialogChecksThePasswordAndRemembersTheUser();
    void loginDialogOffersTheRememberedUserAndCancels();
    void pathDialogStoresACheckedPathAndRefusesABadOne();
    void pathDialogCreatesANewDatabaseWhoseAdministratorLogsIn();
    void userEditorFollowsTheAdministratorBox();
    void startUpRunsThroughTheRealWindows();
    void settingsDialogHidesTheServicePasswordUntilAsked();
    void splashStaysUntilTheMainWindowIsShown();

private:
    // A settings file in the test folder whose sibling program offers the test database.
    core::AppPaths startUpPaths() const;
    // The data module's start-up through the real dialogs: the offered database, the doctor's login.
    void openAsDoctor(core::DataModule& module);

    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<core::UserRegistry> m_registry;
    testsupport::ScriptedPrompts m_prompts;
    core::RunState m_state;
};

void CoreDialogsTest::init()
{
    // The default kind builds the database from the schema, without demo data.
    m_db = std::make_unique<testsupport::TestDatabase>();
    m_dir = std::make_unique<QTemporaryDir>();
    // The registry file lives in this test's temporary folder, so remembered users and paths never
    // carry over between tests.
    m_registry = std::make_unique<core::UserRegistry>(m_dir->filePath(QStringLiteral("registry.ini")));
    // Assigning new objects drops the recorded boxes and queued answers left by the previous test.
    m_prompts = testsupport::ScriptedPrompts();
    m_state = core::RunState();
    db::Database& database = m_db->database();
    coreseed::addInstitution(database, QStringLiteral("LPU1"), QStringLiteral("1027700000001"), QStringLiteral("ЦРБ"));
    coreseed::addDepartment(database, 10, QStringLiteral("Терапия"), QStringLiteral("LPU1"));
    // User a is the one the settings test logs in as.
    coreseed::addUser(database, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("+;+"), 10);
    // v's password has eight characters, the login field's limit checked below.
    coreseed::addUser(database, QStringLiteral("v"), QStringLiteral("12345678"), QStringLiteral("v"), QStringLiteral("-"), 10);
}

void CoreDialogsTest::cleanup()
{
    // The registry is released before the database. m_dir stays until the next init replaces it,
    // which removes the old folder.
    m_registry.reset();
    m_db.reset();
}

void CoreDialogsTest::loginDialogChecksThePasswordAndRemembersTheUser()
{
    core::LoginService login(m_db->database(), m_state, m_prompts);
    ui::LoginDialog dialog(login, *m_registry);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Регистрация"));
    // The registry is empty, so no index has been remembered yet.
    QCOMPARE(dialog.userCombo->currentIndex(), -1);  // nobody is preselected the first time
    QCOMPARE(dialog.userCombo->isEditable(), false);

    // The dialog stays open and records the same box as a wrong password.
    QTest::mouseClick(dialog.okButton, Qt::LeftButton);  // no user chosen: refused like a wrong password
    QVERIFY(dialog.isVisible());
    QCOMPARE(m_prompts.last().text, QStringLiteral("Неправильный пароль для этого пользователя!"));

    const int doctor = dialog.userCombo->findText(QStringLiteral("v"));
    dialog.userCombo->setCurrentIndex(doctor);
    QTest::keyClicks(dialog.passwordEdit, QStringLiteral("123456789"));
    // Nine characters are typed and the field keeps the first eight.
    QCOMPARE(dialog.passwordEdit->text(), QStringLiteral("12345678"));  // the field takes 8 characters
    QCOMPARE(dialog.passwordEdit->echoMode(), QLineEdit::Password);
    // Return triggers the default button, which accepts the dialog.
    QTest::keyClick(dialog.passwordEdit, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.userName(), QStringLiteral("v"));
    QCOMPARE(m_state.role, QStringLiteral("v"));
    QCOMPARE(m_state.institutionName, QStringLiteral("ЦРБ"));
    // The position of v in the combo is remembered, not the name.
    QCOMPARE(m_registry->value(QStringLiteral("TfmInputPassw/UserIndex")).toInt(), doctor);
}

void CoreDialogsTest::loginDialogOffersTheRememberedUserAndCancels()
{
    core::LoginService login(m_db->database(), m_state, m_prompts);
    // The remembered position 1 is preselected when the dialog opens.
    m_registry->setValue(QStringLiteral("TfmInputPassw/UserIndex"), 1);
    ui::LoginDialog dialog(login, *m_registry);
    dialog.show();
    QCOMPARE(dialog.userCombo->currentIndex(), 1);
    QTest::keyClicks(dialog.passwordEdit, QStringLiteral("wrong"));
    QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.userName().isEmpty());
    QVERIFY(m_state.role.isEmpty());
    // Cancel shows no box, because the password is checked only on OK.
    QVERIFY(m_prompts.entries().isEmpty());
}

void CoreDialogsTest::pathDialogStoresACheckedPathAndRefusesABadOne()
{
    ui::DatabasePathDialog dialog(m_prompts, *m_registry, QStringLiteral("srv:path\\Q.GDB"));
    dialog.show();
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
    QTest::mouseClick(ok, Qt::LeftButton);
    // The refused path leaves the dialog open with an error box.
    QVERIFY(dialog.isVisible());
    QCOMPARE(m_prompts.last().text, QStringLiteral("Неправильный путь к базе данных!"));

    dialog.pathCombo->setCurrentText(QStringLiteral("C:\\KORVANE\\Q.GDB"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // A local drive path is given the localhost: prefix and becomes the only entry in the history.
    QCOMPARE(dialog.path(), QStringLiteral("localhost:C:\\KORVANE\\Q.GDB"));
    QCOMPARE(core::DatabasePathHistory(*m_registry).paths(), QStringList{QStringLiteral("localhost:C:\\KORVANE\\Q.GDB")});

    ui::DatabasePathDialog again(m_prompts, *m_registry, QStringLiteral("/srv/base.fdb"));
    // This dialog is never shown. The combo holds the one remembered path, while path() still
    // returns the path passed in.
    QCOMPARE(again.pathCombo->count(), 1);  // the remembered path is offered
    QCOMPARE(again.path(), QStringLiteral("/srv/base.fdb"));
}

void CoreDialogsTest::pathDialogCreatesANewDatabaseWhoseAdministratorLogsIn()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Новая"));
    ui::DatabasePathDialog dialog(m_prompts, *m_registry, QString());
    dialog.show();
    auto* create = dialog.findChild<QPushButton*>(QStringLiteral("btnCreate"));
    // A password longer than the login's field is refused and nothing is created.
    m_prompts.answerPath(file);
    m_prompts.answerText(QStringLiteral("123456789"));
    QTest::mouseClick(create, Qt::LeftButton);
    QVERIFY(m_prompts.last().text.startsWith(QStringLiteral("База данных не создана.")));
    // Create appends .fdb, so that name is checked.
    QVERIFY(!QFileInfo::exists(file + QStringLiteral(".fdb")));

    m_prompts.answerPath(file);
    m_prompts.answerText(QStringLiteral("s3cret"));
    QTest::mouseClick(create, Qt::LeftButton);
    QCOMPARE(dialog.path(), file + QStringLiteral(".fdb"));
    QVERIFY(m_prompts.last().text.startsWith(QStringLiteral("Создана база данных ")));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    db::Database created;
    db::Database::Params params;
    params.path = dialog.path();
    created.connect(params);
    core::RunState state;
    core::LoginService login(created, state, m_prompts);
    // A new database has only its administrator, who logs in with the password typed at creation.
    QCOMPARE(login.userNames(), QStringList{QStringLiteral("admin")});
    QVERIFY(login.tryLogin(QStringLiteral("admin"), QStringLiteral("s3cret")));
    QVERIFY(state.isAdministrator() && state.hasRegisterAccess());
}

void CoreDialogsTest::userEditorFollowsTheAdministratorBox()
{
    core::UserEditor editor(m_db->database(), m_prompts);
    QVERIFY(editor.open(QString()));
    ui::UserEditDialog dialog(editor);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Ввод нового пользователя"));

    dialog.registerAccessBox->setChecked(true);
    dialog.oldRegisterBox->setChecked(true);
    dialog.registerAccessBox->setChecked(false);
    // Unchecking register access also clears the box that depends on it.
    QVERIFY(!dialog.oldRegisterBox->isChecked());  // no import without register access

    QTest::mouseClick(dialog.adminBox, Qt::LeftButton);
    // Clicking the administrator box forces these boxes on and locks them.
    QVERIFY(dialog.registerAccessBox->isChecked() && dialog.requestAccessBox->isChecked() && dialog.adminRoleRadio->isChecked());
    QVERIFY(!dialog.registerAccessBox->isEnabled() && !dialog.requestAccessBox->isEnabled() && !dialog.headRoleRadio->isEnabled());

    dialog.nameEdit->setText(QStringLiteral("Петрова"));
    QTest::keyClicks(dialog.passwordEdit, QStringLiteral("pw"));
    QTest::keyClick(dialog.passwordEdit, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The saved row carries the role of the administrator box.
    QCOMPARE(coreseed::scalar(m_db->database(), QStringLiteral("select FROLE from SP_USER where NAME='Петрова'")).toString(),
             QStringLiteral("a"));

    core::UserEditor existing(m_db->database(), m_prompts);
    QVERIFY(existing.open(QStringLiteral("Петрова")));
    ui::UserEditDialog second(existing);
    // Opening an existing user quotes the name in the title, makes the name read-only and restores
    // the administrator box.
    QCOMPARE(second.windowTitle(), QStringLiteral("Пользователь: \"Петрова\""));
    QVERIFY(second.nameEdit->isReadOnly());
    QVERIFY(second.adminBox->isChecked());
}

void CoreDialogsTest::startUpRunsThroughTheRealWindows()
{
    const core::AppPaths paths = startUpPaths();
    ui::QtStartupDialogs dialogs(m_prompts, *m_registry);
    files::SilentReferenceFilesLoad referenceFiles;
    core::DataModule module(m_prompts, dialogs, paths, *m_registry, referenceFiles);
    openAsDoctor(module);

    // After open, the settings file stores the database path taken from the sibling program's
    // default.
    QCOMPARE(core::readIniValue(paths.settingsFile, QStringLiteral("DataBasePath")), m_db->path());
    QCOMPARE(module.state().userName, QStringLiteral("v"));
    QVERIFY(!module.state().startingUp);
    // v's rights lead to the requests window.
    QCOMPARE(module.chooseMainWindow(), core::MainWindowKind::Requests);
    // Closes the splash so it does not outlive the test.
    dialogs.closeSplash();
}

core::AppPaths CoreDialogsTest::startUpPaths() const
{
    core::AppPaths paths;
    paths.settingsFile = m_dir->filePath(QStringLiteral("Parvenox.ini"));
    paths.siblingSettingsFile = m_dir->filePath(QStringLiteral("QUENDAL.INI"));
    // The path dialog offers this file, so clicking OK on it opens the test database.
    paths.siblingDefaultDatabase = m_db->path();
    return paths;
}

void CoreDialogsTest::openAsDoctor(core::DataModule& module)
{
    // The user accepts the offered database, then logs in as the doctor.
    bool splashWasShown = false;
    // module.open blocks in modal loops, so this timer acts from inside them.
    QTimer driver;
    connect(&driver, &QTimer::timeout, this, [&] {
        // Each tick handles only the dialog that is modal at that moment; ticks without one do
        // nothing.
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* path = qobject_cast<ui::DatabasePathDialog*>(modal)) {
            QTest::mouseClick(path->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        } else if (auto* login = qobject_cast<ui::LoginDialog*>(modal)) {
            // Checked before logging in, while the splash is still the login dialog's parent.
            splashWasShown = login->parentWidget() && login->parentWidget()->isVisible();
            login->userCombo->setCurrentIndex(login->userCombo->findText(QStringLiteral("v")));
            login->passwordEdit->setText(QStringLiteral("12345678"));
            QTest::mouseClick(login->okButton, Qt::LeftButton);
        }
    });
    driver.start(50);
    // Returns once the offered database is accepted and the login succeeds.
    module.open({QStringLiteral("parvenox")});
    // Stopped so that no later modal dialog gets clicked.
    driver.stop();

    QVERIFY(splashWasShown);
}

// The splash stays through the requests window's first-show work (the start-up reference update,
// the register check) and goes when the window appears.
void CoreDialogsTest::splashStaysUntilTheMainWindowIsShown()
{
    const core::AppPaths paths = startUpPaths();
    ui::QtStartupDialogs dialogs(m_prompts, *m_registry);
    files::SilentReferenceFilesLoad referenceFiles;
    core::DataModule module(m_prompts, dialogs, paths, *m_registry, referenceFiles);
    openAsDoctor(module);
    // The splash survives the whole open.
    QVERIFY(dialogs.splash());

    ui::RequestsWindow window(module);
    // The stub keeps the start-up work from opening a viewer window.
    window.setTextLinesViewer([](const QString&, const QString&, const QStringList&) {});
    dialogs.closeSplashAtFirstShow(window);
    bool splashDuringUpdate = false;
    // Replaces the start-up reference update with one that only records whether the splash still
    // exists, then reports success.
    window.setReferenceUpdate([&](bool) {
        splashDuringUpdate = dialogs.splash() != nullptr;
        return true;
    });
    QVERIFY(window.startUp());
    QVERIFY(splashDuringUpdate);
    QVERIFY(dialogs.splash());

    window.show();
    // closeSplashAtFirstShow closes the splash when the window is first shown.
    QVERIFY(!dialogs.splash());
    const QWidgetList shown = QApplication::topLevelWidgets();
    // Checks that no splash widget is still visible, not just that the dialogs dropped their
    // pointer to it.
    QVERIFY(std::none_of(shown.begin(), shown.end(), [](const QWidget* widget) {
        return widget->objectName() == QLatin1String("SplashScreen") && widget->isVisible();
    }));
}

void CoreDialogsTest::settingsDialogHidesTheServicePasswordUntilAsked()
{
    // The parameters are bound by name, so their order in the list does not matter.
    coreseed::exec(m_db->database(), QStringLiteral("update or insert into SPARAMS (FIDENT, FVALUE) values (:N, :V) matching (FIDENT)"),
                   {{QStringLiteral("V"), QStringLiteral("Zx81-secret")}, {QStringLiteral("N"), core::setting::kServicePassword}});
    // Logs in as user a on a separate connection, which sees the value committed above.
    testsupport::LoggedInModule login(m_db->path(), QStringLiteral("a"), QStringLiteral("1"));
    ui::SettingsDialog dialog(login.module());
    dialog.show();
    QCOMPARE(dialog.servicePasswordEdit->text(), QStringLiteral("Zx81-secret"));
    QCOMPARE(dialog.servicePasswordEdit->echoMode(), QLineEdit::Password);
    // The masked display shows no part of the stored password.
    QVERIFY(!dialog.servicePasswordEdit->displayText().contains(QStringLiteral("Zx81")));
    QVERIFY(!dialog.showPasswordBox->isChecked());

    // The box switches the echo mode both ways.
    QTest::mouseClick(dialog.showPasswordBox, Qt::LeftButton);
    QCOMPARE(dialog.servicePasswordEdit->displayText(), QStringLiteral("Zx81-secret"));
    QTest::mouseClick(dialog.showPasswordBox, Qt::LeftButton);
    QCOMPARE(dialog.servicePasswordEdit->echoMode(), QLineEdit::Password);
    // Showing and hiding the password changes no setting, so Apply stays off.
    QVERIFY(!dialog.applyButton->isEnabled());  // looking is not changing
}

// QTEST_MAIN builds the QApplication and runs the private slots in order.
QTEST_MAIN(CoreDialogsTest)
#include "CoreDialogsTest.moc"

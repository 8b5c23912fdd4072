#include "core/CoreSeed.h"

#include "core/DataModule.h"
#include "core/DatabasePathRules.h"
#include "core/IniFile.h"
#include "core/LoginService.h"
#include "core/RunState.h"
#include "core/ScriptedPrompts.h"
#include "core/UserEditor.h"
#include "core/UserRegistry.h"
#include "support/TestDatabase.h"
#include "ui/core/QtStartupDialogs.h"
#include "ui/core/TfmDBPath.h"
#include "ui/core/TfmInputPassw.h"
#include "ui/core/TfmRedUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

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
    void userEditorFollowsTheAdministratorBox();
    void startUpRunsThroughTheRealWindows();

private:
    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<core::UserRegistry> m_registry;
    core::ScriptedPrompts m_prompts;
    core::RunState m_state;
};

void CoreDialogsTest::init()
{
    m_db = std::make_unique<testsupport::TestDatabase>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_registry = std::make_unique<core::UserRegistry>(m_dir->filePath(QStringLiteral("registry.ini")));
    m_prompts = core::ScriptedPrompts();
    m_state = core::RunState();
    db::Database& database = m_db->database();
    coreseed::addInstitution(database, QStringLiteral("LPU1"), QStringLiteral("1027700000001"), QStringLiteral("ЦРБ"));
    coreseed::addDepartment(database, 10, QStringLiteral("Терапия"), QStringLiteral("LPU1"));
    coreseed::addUser(database, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("+;+"), 10);
    coreseed::addUser(database, QStringLiteral("v"), QStringLiteral("12345678"), QStringLiteral("v"), QStringLiteral("-"), 10);
}

void CoreDialogsTest::cleanup()
{
    m_registry.reset();
    m_db.reset();
}

void CoreDialogsTest::loginDialogChecksThePasswordAndRemembersTheUser()
{
    core::LoginService login(m_db->database(), m_state, m_prompts);
    ui::TfmInputPassw dialog(login, *m_registry);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Регистрация"));
    QCOMPARE(dialog.cbUser->currentIndex(), -1);  // nobody is preselected the first time
    QCOMPARE(dialog.cbUser->isEditable(), false);

    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);  // no user chosen: refused like a wrong password
    QVERIFY(dialog.isVisible());
    QCOMPARE(m_prompts.last().text, QStringLiteral("Неправильный пароль для этого пользователя!"));

    const int doctor = dialog.cbUser->findText(QStringLiteral("v"));
    dialog.cbUser->setCurrentIndex(doctor);
    QTest::keyClicks(dialog.edPassword, QStringLiteral("123456789"));
    QCOMPARE(dialog.edPassword->text(), QStringLiteral("12345678"));  // the field takes 8 characters
    QCOMPARE(dialog.edPassword->echoMode(), QLineEdit::Password);
    QTest::keyClick(dialog.edPassword, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.userName(), QStringLiteral("v"));
    QCOMPARE(m_state.CurrentUserRole, QStringLiteral("v"));
    QCOMPARE(m_state.CurrentUserLpuName, QStringLiteral("ЦРБ"));
    QCOMPARE(m_registry->value(QStringLiteral("TfmInputPassw/UserIndex")).toInt(), doctor);
}

void CoreDialogsTest::loginDialogOffersTheRememberedUserAndCancels()
{
    core::LoginService login(m_db->database(), m_state, m_prompts);
    m_registry->setValue(QStringLiteral("TfmInputPassw/UserIndex"), 1);
    ui::TfmInputPassw dialog(login, *m_registry);
    dialog.show();
    QCOMPARE(dialog.cbUser->currentIndex(), 1);
    QTest::keyClicks(dialog.edPassword, QStringLiteral("wrong"));
    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.userName().isEmpty());
    QVERIFY(m_state.CurrentUserRole.isEmpty());
    QVERIFY(m_prompts.entries().isEmpty());
}

void CoreDialogsTest::pathDialogStoresACheckedPathAndRefusesABadOne()
{
    ui::TfmDBPath dialog(m_prompts, *m_registry, QStringLiteral("srv:path\\Q.GDB"));
    dialog.show();
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(m_prompts.last().text, QStringLiteral("Неправильный путь к базе данных!"));

    dialog.cbPath->setCurrentText(QStringLiteral("C:\\KORVANE\\Q.GDB"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.path(), QStringLiteral("localhost:C:\\KORVANE\\Q.GDB"));
    QCOMPARE(core::DatabasePathHistory(*m_registry).paths(), QStringList{QStringLiteral("localhost:C:\\KORVANE\\Q.GDB")});

    ui::TfmDBPath again(m_prompts, *m_registry, QStringLiteral("/srv/base.fdb"));
    QCOMPARE(again.cbPath->count(), 1);  // the remembered path is offered
    QCOMPARE(again.path(), QStringLiteral("/srv/base.fdb"));
}

void CoreDialogsTest::userEditorFollowsTheAdministratorBox()
{
    core::UserEditor editor(m_db->database(), m_prompts);
    QVERIFY(editor.open(QString()));
    ui::TfmRedUser dialog(editor);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Ввод нового пользователя"));

    dialog.chkWReg->setChecked(true);
    dialog.chkTolvarin->setChecked(true);
    dialog.chkWReg->setChecked(false);
    QVERIFY(!dialog.chkTolvarin->isChecked());  // no import without register access

    QTest::mouseClick(dialog.chkAdmin, Qt::LeftButton);
    QVERIFY(dialog.chkWReg->isChecked() && dialog.chkRequest->isChecked() && dialog.rb1->isChecked());
    QVERIFY(!dialog.chkWReg->isEnabled() && !dialog.chkRequest->isEnabled() && !dialog.rb2->isEnabled());

    dialog.edNAME->setText(QStringLiteral("Петрова"));
    QTest::keyClicks(dialog.edPASSWRD, QStringLiteral("pw"));
    QTest::keyClick(dialog.edPASSWRD, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(coreseed::scalar(m_db->database(), QStringLiteral("select FROLE from SP_USER where NAME='Петрова'")).toString(),
             QStringLiteral("a"));

    core::UserEditor existing(m_db->database(), m_prompts);
    QVERIFY(existing.open(QStringLiteral("Петрова")));
    ui::TfmRedUser second(existing);
    QCOMPARE(second.windowTitle(), QStringLiteral("Пользователь: \"Петрова\""));
    QVERIFY(second.edNAME->isReadOnly());
    QVERIFY(second.chkAdmin->isChecked());
}

void CoreDialogsTest::startUpRunsThroughTheRealWindows()
{
    core::AppPaths paths;
    paths.settingsFile = m_dir->filePath(QStringLiteral("Parvenox.ini"));
    paths.siblingSettingsFile = m_dir->filePath(QStringLiteral("QUENDAL.INI"));
    paths.siblingDefaultDatabase = m_db->path();
    ui::QtStartupDialogs dialogs(m_prompts, *m_registry);
    core::DataModule module(m_prompts, dialogs, paths, *m_registry);

    // The user accepts the offered database, then logs in as the doctor.
    bool splashWasShown = false;
    QTimer driver;
    connect(&driver, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* path = qobject_cast<ui::TfmDBPath*>(modal)) {
            QTest::mouseClick(path->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        } else if (auto* login = qobject_cast<ui::TfmInputPassw*>(modal)) {
            splashWasShown = login->parentWidget() && login->parentWidget()->isVisible();
            login->cbUser->setCurrentIndex(login->cbUser->findText(QStringLiteral("v")));
            login->edPassword->setText(QStringLiteral("12345678"));
            QTest::mouseClick(login->btnOK, Qt::LeftButton);
        }
    });
    driver.start(50);
    module.DataModuleCreate({QStringLiteral("parvenox")});
    driver.stop();

    QVERIFY(splashWasShown);
    QCOMPARE(core::ReadIniValue(paths.settingsFile, QStringLiteral("DataBasePath")), m_db->path());
    QCOMPARE(module.state().CurrentUserName, QStringLiteral("v"));
    QVERIFY(!module.state().InitInProgress);
    QCOMPARE(module.chooseMainWindow(), core::MainWindowKind::Requests);
    dialogs.closeSplash();
}

QTEST_MAIN(CoreDialogsTest)
#include "CoreDialogsTest.moc"

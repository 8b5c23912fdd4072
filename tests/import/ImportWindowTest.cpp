/*
 * Drives the load window and the reference export dialog as a user would, against a real test
 * database and a temporary folder. Each test gets a fresh database seeded with one S_TYPE row, a
 * temporary folder, and a module logged in with that folder as its root. Questions and messages go
 * through the module's scripted prompts: answers are queued before the click that raises them, and
 * the last shown text is checked afterwards. Database effects are read through a second
 * connection, so only committed changes count.
 */
#include "import/ImportTestSupport.h"
#include "support/RecordingOpener.h"
#include "import/LoggedInModule.h"

#include "core/IniFile.h"
#include "reports/OfficeDocumentOpener.h"
#include "support/TestDatabase.h"
#include "ui/files/ImportWindow.h"
#include "ui/files/ReferenceExportDialog.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The load and export windows driven the way an administrator drives them, on the offscreen
// platform, against a real database.
class ImportWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadsTheChosenFileAndShowsTheResult();
    void refusesAMissingFileAndOpensTheLogOnlyWhenItExists();
    void automaticModeLoadsTheImportFolderWithoutTheUser();
    void exportWritesTheCheckedReferencesAndRemembersTheFolder();

private:
    testsupport::ScriptedPrompts& prompts() { return m_login->prompts; }
    core::DataModule& module() { return m_login->module; }

    // All three are rebuilt in init for every test, so no file, setting or row carries over
    // between tests.
    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<importtest::LoggedInModule> m_login;
};

void ImportWindowTest::init()
{
    m_db = std::make_unique<testsupport::TestDatabase>();
    m_dir = std::make_unique<QTemporaryDir>();
    // This row makes a later load of TYPEID '1' an update rather than an insert.
    importtest::exec(m_db->database(), QStringLiteral("insert into S_TYPE (TYPEID, NAME, DEL) values ('1', 'Старый', '-')"));
    m_login = std::make_unique<importtest::LoggedInModule>(*m_db, m_dir->path(), QStringLiteral("a"));
}

void ImportWindowTest::cleanup()
{
    // The module is built on *m_db, so it is released before the database; the folder goes last.
    m_login.reset();
    m_db.reset();
    m_dir.reset();
}

void ImportWindowTest::loadsTheChosenFileAndShowsTheResult()
{
    const QString file = m_dir->filePath(QStringLiteral("S_TYPE.DBF"));
    // Record '1' matches the seeded row and is updated; record '2' is new and is added, which
    // gives the 1 and 1 counts below.
    importtest::writeDbf(file, {{"TYPEID", files::DbfFieldType::Character, 10}, {"NAME", files::DbfFieldType::Character, 30}},
                         {{"1", QStringLiteral("Новый")}, {"2", QStringLiteral("Второй")}});
    ui::ImportWindow window(module(), false);
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("Загрузка данных из файла"));
    // Database mode is the default; it asks for a folder and hides the file edit.
    QVERIFY(window.databaseRadio->isChecked());
    QCOMPARE(window.fileLabel->text(), QStringLiteral("Укажите папку, из которой будут загружены данные"));
    QVERIFY(window.folderEdit->isVisible());
    QVERIFY(!window.fileEdit->isVisible());
    QCOMPARE(window.addedLabel->text(), QStringLiteral("0"));

    QTest::mouseClick(window.referencesRadio, Qt::LeftButton);
    QCOMPARE(window.fileLabel->text(), QStringLiteral("Укажите файл, из которого будут загружены данные"));
    QVERIFY(window.fileEdit->isVisible());
    window.fileEdit->setText(file);
    // This Ok answers the "Сохранить изменения?" question raised after the load, so the changes
    // are committed.
    prompts().answer(core::PromptButton::Ok);
    QTest::mouseClick(window.startButton, Qt::LeftButton);

    QCOMPARE(window.addedLabel->text(), QStringLiteral("1"));
    QCOMPARE(window.updatedLabel->text(), QStringLiteral("1"));
    QCOMPARE(window.errorsLabel->text(), QStringLiteral("0"));
    QCOMPARE(window.percentLabel->text(), QStringLiteral("100%"));
    QCOMPARE(window.resultLabel->text(), QStringLiteral("Результаты загрузки (всего записей: 2):"));
    QVERIFY(window.resultText->toPlainText().contains(QStringLiteral("Обновлено записей: 1")));
    QCOMPARE(window.startButton->text(), QStringLiteral("Загрузить"));
    QVERIFY(window.closeButton->isEnabled());
    QCOMPARE(prompts().last().text, QStringLiteral("Сохранить изменения?"));
    // Read through another connection, so the new name proves the load was committed, not just
    // visible in the window's own transaction.
    QCOMPARE(importtest::scalar(*m_db->openSecondConnection(), QStringLiteral("select NAME from S_TYPE where TYPEID='1'")).toString(),
             QStringLiteral("Новый"));

    QTest::mouseClick(window.closeButton, Qt::LeftButton);
    QVERIFY(!window.isVisible());
    // Closing the window stores the chosen file in the settings file, in section TfmImport under
    // key FilenameEdit1_Text.
    QCOMPARE(core::readIniValue(module().paths().settingsFile, QStringLiteral("FilenameEdit1_Text"), {}, QStringLiteral("TfmImport")),
             file);
}

void ImportWindowTest::refusesAMissingFileAndOpensTheLogOnlyWhenItExists()
{
    ui::ImportWindow window(module(), false);
    testsupport::RecordingOpener opener;
    window.setDocumentOpener(&opener);
    window.show();
    const QString log = m_dir->filePath(QStringLiteral("Import_log.txt"));

    // No log exists yet, so the button only reports it and the opener is never called.
    QTest::mouseClick(window.logButton, Qt::LeftButton);
    QCOMPARE(prompts().last().text, QStringLiteral("Файл журнала \"%1\" не найден!").arg(log));
    QVERIFY(opener.opened.isEmpty());

    QTest::mouseClick(window.referencesRadio, Qt::LeftButton);
    window.fileEdit->clear();
    // An empty file name is refused before any load starts: the button keeps its caption and
    // loaded() stays false.
    QTest::mouseClick(window.startButton, Qt::LeftButton);
    QCOMPARE(prompts().last().text, QStringLiteral("Укажите имя файла для загрузки!"));
    QCOMPARE(window.startButton->text(), QStringLiteral("Загрузить"));
    QVERIFY(!window.loaded());

    // An empty log file is enough for the button to hand the path to the opener.
    QFile file(log);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QTest::mouseClick(window.logButton, Qt::LeftButton);
    QCOMPARE(opener.opened, QStringList{log});
}

void ImportWindowTest::automaticModeLoadsTheImportFolderWithoutTheUser()
{
    // Automatic mode takes its files from the import subfolder of the module's root folder.
    QDir(m_dir->path()).mkdir(QStringLiteral("import"));
    const QString file = m_dir->filePath(QStringLiteral("import/S_TYPE.DBF"));
    importtest::writeDbf(file, {{"TYPEID", files::DbfFieldType::Character, 10}, {"NAME", files::DbfFieldType::Character, 30}},
                         {{"7", QStringLiteral("Седьмой")}});
    int splashHidden = 0;
    // The callback must run exactly once, and the only prompt is the closing message, so no
    // question is put to the user; the loaded file is removed afterwards.
    ui::ImportWindow::runAutomatic(module(), [&splashHidden] { ++splashHidden; });

    QCOMPARE(splashHidden, 1);
    QCOMPARE(prompts().texts(), QStringList{QStringLiteral("Автоматическая загрузка справочников закончена.")});
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(importtest::scalar(*m_db->openSecondConnection(), QStringLiteral("select NAME from S_TYPE where TYPEID='7'")).toString(),
             QStringLiteral("Седьмой"));
}

void ImportWindowTest::exportWritesTheCheckedReferencesAndRemembersTheFolder()
{
    const QString folder = m_dir->filePath(QStringLiteral("export"));
    ui::ReferenceExportDialog dialog(module());
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Выгрузка данных справочников"));
    QCOMPARE(dialog.chkTables.size(), 9);
    QCOMPARE(dialog.chkTables[0]->text(), QStringLiteral("Вид алкогольной продукции"));
    QCOMPARE(dialog.folderEdit->text(), ui::ReferenceExportDialog::defaultFolder());

    dialog.folderEdit->setText(folder);
    // With no table checked, the dialog still reports a count of 0 in a message titled
    // "Сообщение".
    QTest::mouseClick(dialog.okButton, Qt::LeftButton);  // nothing checked
    QCOMPARE(prompts().last().text, QStringLiteral("Выгружено записей: 0"));
    QCOMPARE(prompts().last().title, QStringLiteral("Сообщение"));

    // A new dialog shows the folder from the previous confirmed export instead of defaultFolder().
    ui::ReferenceExportDialog again(module());
    QCOMPARE(again.folderEdit->text(), folder);
    again.show();
    // The first two tables are written as S_TYPE.DBF and S_SUBJECT.DBF; the reported total of 1
    // covers both files, and the dialog closes once the export succeeds.
    again.chkTables[0]->setChecked(true);
    again.chkTables[1]->setChecked(true);
    QTest::mouseClick(again.okButton, Qt::LeftButton);
    QCOMPARE(prompts().last().text, QStringLiteral("Выгружено записей: 1"));
    QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("S_TYPE.DBF"))));
    QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("S_SUBJECT.DBF"))));
    QVERIFY(!again.isVisible());
}

QTEST_MAIN(ImportWindowTest)
#include "ImportWindowTest.moc"

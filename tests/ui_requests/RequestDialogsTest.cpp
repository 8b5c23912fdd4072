// The dialogs of the request commands and the departments, driven offscreen.

#include "core/AppError.h"
#include "core/AppErrorHandler.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "support/ScriptedPrompts.h"
#include "core/SettingsList.h"
#include "requests/Departments.h"
#include "support/LoggedInModule.h"
#include "support/RequestSeed.h"
#include "support/TestDatabase.h"
#include "ui/requests/DepartmentEditDialog.h"
#include "ui/core/DateInputDialog.h"
#include "ui/requests/FinanceSourceDialog.h"
#include "ui/requests/NewRequestDialog.h"
#include "ui/requests/DepartmentsDialog.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridItemModel.h"
#include "ui/widgets/KeyedComboBox.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Drives each request dialog and the departments dialogs offscreen and checks what they show, what
// they refuse and what they hand back. Every refusal goes through a prompts object that records
// its messages, so a check reads the newest one with last() right after the click that caused it.
// Dialogs built without a database share this fixture's prompts and error handler. The department
// list and save tests each build their own demo database, set every user's password to 'p' and log
// in through LoggedInModule, reading that login's prompts instead.
class RequestDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void sourceChoiceOffersTheThreeSourcesAndReturnsTheCode();
    void newRequestDialogRenamesOnADateAndChecksOk();
    void summaryModeAsksForTheInstitution();
    void dateDialogRefusesAnEmptyDate();
    void departmentEditorTitlesPresetsAndViewMode();
    void departmentsListForTheAdministrator();
    void departmentsListIsReadOnlyForOthers();
    void departmentSaveFailuresGoThroughTheErrorHandler();

private:
    // Shared by all slots, so messages pile up across tests; only last() is meaningful after a
    // click.
    testsupport::ScriptedPrompts m_prompts;
    db::Database m_noDatabase;  // the editor test's handler never needs the server
    // Members initialize in declaration order, so m_noDatabase and m_prompts exist before this
    // handler binds them; an AppError thrown by the editor's save callback reaches m_prompts
    // through it.
    core::AppErrorHandler m_errors{m_noDatabase, m_prompts, QString(), [] {}};
};

void RequestDialogsTest::sourceChoiceOffersTheThreeSourcesAndReturnsTheCode()
{
    // The first argument becomes the group box title and the second names the source checked at
    // start; with "БСК" the chosen code is 7 before any click.
    ui::FinanceSourceDialog dialog(QStringLiteral("Вводить заявку для источника финансирования"), QStringLiteral("БСК"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Выбор источника финансирования"));
    QCOMPARE(dialog.sourceBox->title(), QStringLiteral("Вводить заявку для источника финансирования"));
    QCOMPARE(dialog.sources.size(), 3);
    QCOMPARE(dialog.sources[0]->text(), QStringLiteral("федеральный"));
    QCOMPARE(dialog.chosenCode(), 7);
    dialog.sources[1]->setChecked(true);
    QCOMPARE(dialog.chosenCode(), 2);
    // A source name the dialog does not know leaves the choice at code 1.
    ui::FinanceSourceDialog unknown(QStringLiteral("?"), QStringLiteral("нет такого"));
    QCOMPARE(unknown.chosenCode(), 1);
}

void RequestDialogsTest::newRequestDialogRenamesOnADateAndChecksOk()
{
    core::SettingsList settings;
    requests::NewRequestValues values;
    // Periods and versions are semicolon-separated lists paired by position: period 2026-01-01
    // goes with version 2025-12-01, 2027-01-01 with 2026-12-01.
    values.periodsText = QStringLiteral("2026-01-01;2027-01-01");
    values.versionsText = QStringLiteral("2025-12-01;2026-12-01");
    values.dateReq = QStringLiteral("2027-01-01");
    values.dateVer = QStringLiteral("2026-12-01");
    values.name = QStringLiteral("01.12 2027 год");
    values.sourceCode = QStringLiteral("7");
    values.userName = QStringLiteral("vrach");
    // Without institutions and with summary unset, the dialog shows the user field and hides the
    // institution combo.
    ui::NewRequestDialog dialog(m_prompts, settings, values, {});
    // Shown so the isVisible checks below report real visibility; an unshown widget is never
    // visible.
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Новая заявка для пользователя"));
    QCOMPARE(dialog.periodCombo->currentText(), QStringLiteral("2027-01-01"));
    QCOMPARE(dialog.sourceFilter->currentText(), QStringLiteral("БСК"));
    QVERIFY(!dialog.sourceFilter->isEnabled());
    QVERIFY(dialog.userEdit->isVisible());
    QVERIFY(!dialog.institutionCombo->isVisible());
    QCOMPARE(dialog.userEdit->text(), QStringLiteral("vrach"));

    dialog.periodCombo->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which fires only on user choice, so the test emits
    // it to run the dialog's reaction: the paired version is selected and the year in the name
    // changes from 2027 to 2026.
    emit dialog.periodCombo->activated(0);
    QCOMPARE(dialog.versionCombo->currentText(), QStringLiteral("2025-12-01"));
    QCOMPARE(dialog.nameEdit->text(), QStringLiteral("01.12 2026 год"));

    // A name of spaces only counts as empty: OK shows the prompt and keeps the dialog open.
    dialog.nameEdit->setText(QStringLiteral("  "));
    dialog.okButton->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(m_prompts.last().text, QStringLiteral("Укажите комментарий (название)!"));
    dialog.nameEdit->setText(QStringLiteral("Дополнительная"));
    dialog.okButton->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The accepted values carry the period and version picked in the combos, not the dates passed
    // in.
    QCOMPARE(dialog.values().dateReq, QStringLiteral("2026-01-01"));
    QCOMPARE(dialog.values().dateVer, QStringLiteral("2025-12-01"));
    QCOMPARE(dialog.values().name, QStringLiteral("Дополнительная"));
    QCOMPARE(dialog.values().sourceCode, QStringLiteral("7"));
    QVERIFY(dialog.minimumWidth() > 0);
}

void RequestDialogsTest::summaryModeAsksForTheInstitution()
{
    core::SettingsList settings;
    requests::NewRequestValues values;
    // Summary mode swaps the user field for an institution combo with nothing preselected, and OK
    // is refused until one is chosen.
    values.summary = true;
    values.periodsText = QStringLiteral("2027-01-01");
    values.versionsText = QStringLiteral("2026-12-01");
    values.name = QStringLiteral("Итоговая 01.12 2027 год");
    values.sourceCode = QStringLiteral("1");
    core::grid::LookupList institutions;
    institutions.append(QStringLiteral("0101001"), QStringLiteral("Поликлиника №1"));
    institutions.append(QStringLiteral("0202002"), QStringLiteral("Больница №2"));
    ui::NewRequestDialog dialog(m_prompts, settings, values, institutions);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Итоговая заявка по ЛПУ"));
    QVERIFY(!dialog.userEdit->isVisible());
    QVERIFY(dialog.institutionCombo->isVisible());
    QCOMPARE(dialog.institutionCombo->currentIndex(), -1);
    dialog.okButton->click();
    QCOMPARE(m_prompts.last().text, QStringLiteral("Укажите учреждение ввода!"));
    QVERIFY(dialog.isVisible());
    // setKey selects by institution code, and values().lpu returns that code.
    dialog.institutionCombo->setKey(QStringLiteral("0202002"));
    dialog.okButton->click();
    QCOMPARE(dialog.values().lpu, QStringLiteral("0202002"));
}

void RequestDialogsTest::dateDialogRefusesAnEmptyDate()
{
    // With an empty title and prompt the title falls back to "Укажите дату"; an invalid date is
    // refused on OK.
    ui::DateInputDialog dialog(m_prompts, {}, {}, QDate());
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Укажите дату"));
    QVERIFY(!dialog.date().isValid());
    dialog.okButton->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(m_prompts.last().text, QStringLiteral("Укажите дату!"));
    dialog.dateEdit->setDate(QDate(2026, 12, 1));
    dialog.okButton->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.date(), QDate(2026, 12, 1));

    // Not shown: only the texts and the starting date passed in are checked.
    ui::DateInputDialog named(m_prompts, QStringLiteral("Дата утверждения"), QStringLiteral("Загрузить за дату:"), QDate(2026, 2, 16));
    QCOMPARE(named.windowTitle(), QStringLiteral("Дата утверждения"));
    QCOMPARE(named.promptLabel->text(), QStringLiteral("Загрузить за дату:"));
    QCOMPARE(named.date(), QDate(2026, 2, 16));
}

void RequestDialogsTest::departmentEditorTitlesPresetsAndViewMode()
{
    core::grid::LookupList institutions;
    institutions.append(QStringLiteral("0101001"), QStringLiteral("Поликлиника №1"));
    QList<requests::Department> saved;
    // Stands in for the real save: it refuses an empty institution with an AppError and otherwise
    // records the department, so a refused save leaves the dialog open.
    const auto save = [&saved](const requests::Department& d) {
        if (d.lpu.isEmpty())
            throw core::AppError(QStringLiteral("Поле 'ЛПУ' не должно быть пустым."));
        saved << d;
    };
    // The department id 7 passed in with empty name and institution is kept through to the saved
    // record.
    ui::DepartmentEditDialog fresh(m_errors, {7, {}, {}}, ui::DepartmentEditDialog::Mode::Insert, institutions, save);
    fresh.show();
    QCOMPARE(fresh.windowTitle(), QStringLiteral("Новое подразделение ЛПУ"));
    // Nothing is preselected when the department passed in has no institution.
    QCOMPARE(fresh.institutionCombo->currentIndex(), -1);  // an administrator without an institution chooses one
    fresh.nameEdit->setText(QStringLiteral("Хирургия"));
    fresh.okButton->click();
    QVERIFY(fresh.isVisible());
    QCOMPARE(m_prompts.last().text, QStringLiteral("Поле 'ЛПУ' не должно быть пустым."));
    fresh.institutionCombo->setKey(QStringLiteral("0101001"));
    fresh.okButton->click();
    QCOMPARE(fresh.result(), int(QDialog::Accepted));
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().id, 7);
    QCOMPARE(saved.first().name, QStringLiteral("Хирургия"));

    // View mode hides OK, turns Cancel into "Закрыть", makes the name read-only and shows the
    // institution's name for its key.
    ui::DepartmentEditDialog view(m_errors, {7, QStringLiteral("Хирургия"), QStringLiteral("0101001")}, ui::DepartmentEditDialog::Mode::View,
                         institutions, save);
    view.show();
    QCOMPARE(view.windowTitle(), QStringLiteral("Хирургия"));
    QVERIFY(!view.okButton->isVisible());
    QCOMPARE(view.cancelButton->text(), QStringLiteral("Закрыть"));
    QVERIFY(view.nameEdit->isReadOnly());
    QCOMPARE(view.institutionCombo->currentText(), QStringLiteral("Поликлиника №1"));
}

void RequestDialogsTest::departmentsListForTheAdministrator()
{
    testsupport::TestDatabase db(testsupport::TestDatabase::Kind::Demo);
    requestseed::exec(db.database(), QStringLiteral("update SP_USER set PASSW='p'"));
    testsupport::LoggedInModule login(db.path(), QStringLiteral("admin"), QStringLiteral("p"));
    // The demo database holds two departments for this institution.
    ui::DepartmentsDialog dialog(login.module());
    QList<ui::DepartmentEditDialog::Mode> modes;
    QString nextName;
    // Replaces the modal editor: records the mode, renames the department to nextName, saves it
    // and reports acceptance, so add and edit run without a window.
    dialog.setEditor([&](const requests::Department& department, ui::DepartmentEditDialog::Mode mode, const ui::DepartmentEditDialog::Save& save) {
        modes << mode;
        requests::Department edited = department;
        edited.name = nextName;
        save(edited);
        return true;
    });
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Подразделения ЛПУ"));
    QCOMPARE(dialog.grid->gridModel().rowCount(), 2);
    // All three buttons are enabled for the administrator.
    QVERIFY(dialog.addButton->isEnabled() && dialog.editButton->isEnabled() && dialog.deleteButton->isEnabled());

    nextName = QStringLiteral("Хирургическое отделение");
    dialog.addButton->click();
    // The lambda only sets the name, so the demo institution in the new row comes from the
    // department the dialog passed to the editor.
    QCOMPARE(dialog.grid->gridModel().rowCount(), 3);
    QCOMPARE(dialog.current()->name, QStringLiteral("Хирургическое отделение"));
    QCOMPARE(dialog.current()->lpu, requestseed::kDemoLpu);

    nextName = QStringLiteral("Абдоминальная хирургия");
    // Edit opens the current row, which is the one just added; the grid shows it as row 0.
    dialog.editButton->click();
    QCOMPARE(dialog.current()->name, QStringLiteral("Абдоминальная хирургия"));
    QCOMPARE(dialog.grid->gridModel().row(0).text(QStringLiteral("NAME")), QStringLiteral("Абдоминальная хирургия"));
    QCOMPARE(modes, (QList<ui::DepartmentEditDialog::Mode>{ui::DepartmentEditDialog::Mode::Insert, ui::DepartmentEditDialog::Mode::Edit}));

    // Queues the answer to the delete confirmation, so the department just added and edited is
    // removed.
    login.prompts().answer(core::PromptButton::Ok);
    dialog.deleteButton->click();
    QCOMPARE(dialog.grid->gridModel().rowCount(), 2);

    // A department with users stays, and the administrator reads why.
    dialog.grid->setCurrentRow(0);
    // Row 0 is now a demo department that users belong to, so the server refuses and the row count
    // stays two.
    dialog.deleteButton->click();
    QCOMPARE(dialog.grid->gridModel().rowCount(), 2);
    QVERIFY(login.prompts().last().text.startsWith(QStringLiteral("Подразделение нельзя удалить: к нему относятся пользователи")));
}

void RequestDialogsTest::departmentsListIsReadOnlyForOthers()
{
    testsupport::TestDatabase db(testsupport::TestDatabase::Kind::Demo);
    requestseed::exec(db.database(), QStringLiteral("update SP_USER set PASSW='p'"));
    // A head of department sees the same rows but cannot add, edit or delete.
    testsupport::LoggedInModule login(db.path(), QStringLiteral("zavotd"), QStringLiteral("p"));
    ui::DepartmentsDialog dialog(login.module());
    QList<ui::DepartmentEditDialog::Mode> modes;
    dialog.setEditor([&](const requests::Department&, ui::DepartmentEditDialog::Mode mode, const ui::DepartmentEditDialog::Save&) {
        modes << mode;
        return false;
    });
    dialog.show();
    // Waits until the window is exposed so visualRect and the mouse clicks hit real cell geometry.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.grid->gridModel().rowCount(), 2);
    QVERIFY(!dialog.addButton->isEnabled());
    QVERIFY(!dialog.editButton->isEnabled());
    QVERIFY(!dialog.deleteButton->isEnabled());
    const QModelIndex first = dialog.grid->gridModel().index(0, 0);
    const QPoint cell = dialog.grid->visualRect(first).center();
    QTest::mouseClick(dialog.grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(dialog.grid->viewport(), Qt::LeftButton, {}, cell);
    // A single click opens nothing; the double click opens the editor once and only in View mode.
    QCOMPARE(modes, QList<ui::DepartmentEditDialog::Mode>{ui::DepartmentEditDialog::Mode::View});
}

// A save the server refuses reaches the user as every other window's errors do: written to the
// error log, a lock conflict and a violated check in their Russian words, the dialog left open.
void RequestDialogsTest::departmentSaveFailuresGoThroughTheErrorHandler()
{
    testsupport::TestDatabase db(testsupport::TestDatabase::Kind::Demo);
    requestseed::exec(db.database(), QStringLiteral("update SP_USER set PASSW='p'"));
    // A check that refuses one name, plus a DB_CHECKS row whose description the error handler
    // shows in its place.
    requestseed::exec(db.database(), QStringLiteral("alter table SP_PODR add constraint CHK_PODR_TEST check (NAME <> 'Запрещено')"));
    requestseed::exec(db.database(), QStringLiteral("insert into DB_CHECKS (NAME, DESCR) values ('CHK_PODR_TEST', "
                                                    "'Такое наименование подразделения недопустимо')"));
    // Both failure cases edit the department with the smallest ID.
    const qint64 id = requestseed::scalar(db.database(), QStringLiteral("select min(ID) from SP_PODR")).toLongLong();
    testsupport::LoggedInModule login(db.path(), QStringLiteral("admin"), QStringLiteral("p"));
    core::DataModule& module = login.module();
    // Saves through the logged-in connection, which is separate from db.database(); the Lock case
    // needs these two connections.
    requests::Departments departments({module.database(), module.state(), module.settings(), module.prompts()});
    core::grid::LookupList institutions;
    institutions.append(requestseed::kDemoLpu, QStringLiteral("Поликлиника"));

    struct Failure {
        const char* name;
        QString newName;
        bool holdRow;  // another workstation changes the row and has not committed
        QString title;
        QString text;
        bool logged;
    };
    // Lock: titled "Данные заняты", the raw server wording kept out of the text, and logged.
    // Check: the DB_CHECKS description with "!" appended, titled "Ошибка ввода", not logged.
    const Failure failures[] = {
        {"Lock", QStringLiteral("Хирургия"), true, QStringLiteral("Данные заняты"), QString(), true},
        {"Check", QStringLiteral("Запрещено"), false, QStringLiteral("Ошибка ввода"),
         QStringLiteral("Такое наименование подразделения недопустимо!"), false},
    };
    for (const Failure& failure : failures) {
        const QString log = module.paths().errorLogFile();
        // Removed before each case so the existence check at the end reflects only this case's
        // save.
        QFile::remove(log);
        if (failure.holdRow)
            db::Statement(db.database(), QStringLiteral("update SP_PODR set NAME=NAME where ID=:ID")).bind(QStringLiteral("ID"), id).execute();
        ui::DepartmentEditDialog dialog(module.errorHandler(), {id, QStringLiteral("Старое"), requestseed::kDemoLpu},
                                        ui::DepartmentEditDialog::Mode::Edit, institutions,
                                        [&](const requests::Department& d) { departments.save(d, false, id); });
        dialog.show();
        dialog.nameEdit->setText(failure.newName);
        dialog.okButton->click();
        if (failure.holdRow)
            db.database().transaction().rollbackRetaining();

        // In both cases the failed save leaves the editor open.
        QVERIFY2(dialog.isVisible(), failure.name);
        QCOMPARE(login.prompts().last().title, failure.title);
        if (!failure.text.isEmpty())
            QCOMPARE(login.prompts().last().text, failure.text);
        else
            QVERIFY2(!login.prompts().last().text.contains(QStringLiteral("lock conflict")), qPrintable(login.prompts().last().text));
        QCOMPARE(QFileInfo::exists(log), failure.logged);
    }
}

QTEST_MAIN(RequestDialogsTest)
#include "RequestDialogsTest.moc"

// The dialogs of the request commands and the departments, driven offscreen.

#include "core/AppError.h"
#include "core/ScriptedPrompts.h"
#include "core/SettingsList.h"
#include "requests/Departments.h"
#include "support/LoggedInModule.h"
#include "support/RequestSeed.h"
#include "support/TestDatabase.h"
#include "ui/requests/TfmEditPodr.h"
#include "ui/requests/TfmInputDate.h"
#include "ui/requests/TfmInputIF.h"
#include "ui/requests/TfmInputRequest.h"
#include "ui/requests/TfmPodr.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridItemModel.h"
#include "ui/widgets/KeyedComboBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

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

private:
    core::ScriptedPrompts m_prompts;
};

void RequestDialogsTest::sourceChoiceOffersTheThreeSourcesAndReturnsTheCode()
{
    ui::TfmInputIF dialog(QStringLiteral("Вводить заявку для источника финансирования"), QStringLiteral("БСК"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Выбор источника финансирования"));
    QCOMPARE(dialog.rgIF->title(), QStringLiteral("Вводить заявку для источника финансирования"));
    QCOMPARE(dialog.sources.size(), 3);
    QCOMPARE(dialog.sources[0]->text(), QStringLiteral("федеральный"));
    QCOMPARE(dialog.chosenCode(), 7);
    dialog.sources[1]->setChecked(true);
    QCOMPARE(dialog.chosenCode(), 2);
    ui::TfmInputIF unknown(QStringLiteral("?"), QStringLiteral("нет такого"));
    QCOMPARE(unknown.chosenCode(), 1);
}

void RequestDialogsTest::newRequestDialogRenamesOnADateAndChecksOk()
{
    core::SettingsList settings;
    requests::NewRequestValues values;
    values.periodsText = QStringLiteral("2026-01-01;2027-01-01");
    values.versionsText = QStringLiteral("2025-12-01;2026-12-01");
    values.dateReq = QStringLiteral("2027-01-01");
    values.dateVer = QStringLiteral("2026-12-01");
    values.name = QStringLiteral("01.12 2027 год");
    values.sourceCode = QStringLiteral("7");
    values.userName = QStringLiteral("vrach");
    ui::TfmInputRequest dialog(m_prompts, settings, values, {});
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Новая заявка для пользователя"));
    QCOMPARE(dialog.cbDateReq->currentText(), QStringLiteral("2027-01-01"));
    QCOMPARE(dialog.cbLTYPE->currentText(), QStringLiteral("БСК"));
    QVERIFY(!dialog.cbLTYPE->isEnabled());
    QVERIFY(dialog.edUser->isVisible());
    QVERIFY(!dialog.cbLpu->isVisible());
    QCOMPARE(dialog.edUser->text(), QStringLiteral("vrach"));

    dialog.cbDateReq->setCurrentIndex(0);
    emit dialog.cbDateReq->activated(0);
    QCOMPARE(dialog.cbDateVer->currentText(), QStringLiteral("2025-12-01"));
    QCOMPARE(dialog.edName->text(), QStringLiteral("01.12 2026 год"));

    dialog.edName->setText(QStringLiteral("  "));
    dialog.btnOK->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(m_prompts.last().text, QStringLiteral("Укажите комментарий (название)!"));
    dialog.edName->setText(QStringLiteral("Дополнительная"));
    dialog.btnOK->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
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
    values.summary = true;
    values.periodsText = QStringLiteral("2027-01-01");
    values.versionsText = QStringLiteral("2026-12-01");
    values.name = QStringLiteral("Итоговая 01.12 2027 год");
    values.sourceCode = QStringLiteral("1");
    core::grid::LookupList institutions;
    institutions.append(QStringLiteral("0101001"), QStringLiteral("Поликлиника №1"));
    institutions.append(QStringLiteral("0202002"), QStringLiteral("Больница №2"));
    ui::TfmInputRequest dialog(m_prompts, settings, values, institutions);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Итоговая заявка по ЛПУ"));
    QVERIFY(!dialog.edUser->isVisible());
    QVERIFY(dialog.cbLpu->isVisible());
    QCOMPARE(dialog.cbLpu->currentIndex(), -1);
    dialog.btnOK->click();
    QCOMPARE(m_prompts.last().text, QStringLiteral("Укажите учреждение ввода!"));
    QVERIFY(dialog.isVisible());
    dialog.cbLpu->setKey(QStringLiteral("0202002"));
    dialog.btnOK->click();
    QCOMPARE(dialog.values().lpu, QStringLiteral("0202002"));
}

void RequestDialogsTest::dateDialogRefusesAnEmptyDate()
{
    ui::TfmInputDate dialog(m_prompts, {}, {}, QDate());
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Укажите дату"));
    QVERIFY(!dialog.date().isValid());
    dialog.btnOK->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(m_prompts.last().text, QStringLiteral("Укажите дату!"));
    dialog.edDate->setDate(QDate(2026, 12, 1));
    dialog.btnOK->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.date(), QDate(2026, 12, 1));

    ui::TfmInputDate named(m_prompts, QStringLiteral("Дата утверждения"), QStringLiteral("Загрузить за дату:"), QDate(2026, 2, 16));
    QCOMPARE(named.windowTitle(), QStringLiteral("Дата утверждения"));
    QCOMPARE(named.lblPrompt->text(), QStringLiteral("Загрузить за дату:"));
    QCOMPARE(named.date(), QDate(2026, 2, 16));
}

void RequestDialogsTest::departmentEditorTitlesPresetsAndViewMode()
{
    core::grid::LookupList institutions;
    institutions.append(QStringLiteral("0101001"), QStringLiteral("Поликлиника №1"));
    QList<requests::Department> saved;
    const auto save = [&saved](const requests::Department& d) {
        if (d.lpu.isEmpty())
            throw core::AppError(QStringLiteral("Поле 'ЛПУ' не должно быть пустым."));
        saved << d;
    };
    ui::TfmEditPodr fresh(m_prompts, {7, {}, {}}, ui::TfmEditPodr::Mode::Insert, institutions, save);
    fresh.show();
    QCOMPARE(fresh.windowTitle(), QStringLiteral("Новое подразделение ЛПУ"));
    QCOMPARE(fresh.cbLPU->currentIndex(), -1);  // an administrator without an institution chooses one
    fresh.edName->setText(QStringLiteral("Хирургия"));
    fresh.btnOK->click();
    QVERIFY(fresh.isVisible());
    QCOMPARE(m_prompts.last().text, QStringLiteral("Поле 'ЛПУ' не должно быть пустым."));
    fresh.cbLPU->setKey(QStringLiteral("0101001"));
    fresh.btnOK->click();
    QCOMPARE(fresh.result(), int(QDialog::Accepted));
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().id, 7);
    QCOMPARE(saved.first().name, QStringLiteral("Хирургия"));

    ui::TfmEditPodr view(m_prompts, {7, QStringLiteral("Хирургия"), QStringLiteral("0101001")}, ui::TfmEditPodr::Mode::View,
                         institutions, save);
    view.show();
    QCOMPARE(view.windowTitle(), QStringLiteral("Хирургия"));
    QVERIFY(!view.btnOK->isVisible());
    QCOMPARE(view.btnCancel->text(), QStringLiteral("Закрыть"));
    QVERIFY(view.edName->isReadOnly());
    QCOMPARE(view.cbLPU->currentText(), QStringLiteral("Поликлиника №1"));
}

void RequestDialogsTest::departmentsListForTheAdministrator()
{
    testsupport::TestDatabase db(testsupport::TestDatabase::Kind::Demo);
    requestseed::exec(db.database(), QStringLiteral("update SP_USER set PASSW='p'"));
    testsupport::LoggedInModule login(db.path(), QStringLiteral("admin"), QStringLiteral("p"));
    ui::TfmPodr dialog(login.module());
    QList<ui::TfmEditPodr::Mode> modes;
    QString nextName;
    dialog.setEditor([&](const requests::Department& department, ui::TfmEditPodr::Mode mode, const ui::TfmEditPodr::Save& save) {
        modes << mode;
        requests::Department edited = department;
        edited.name = nextName;
        save(edited);
        return true;
    });
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Подразделения ЛПУ"));
    QCOMPARE(dialog.grid->gridModel().rowCount(), 2);
    QVERIFY(dialog.btnAdd->isEnabled() && dialog.btnEdit->isEnabled() && dialog.btnDelete->isEnabled());

    nextName = QStringLiteral("Хирургическое отделение");
    dialog.btnAdd->click();
    QCOMPARE(dialog.grid->gridModel().rowCount(), 3);
    QCOMPARE(dialog.current()->name, QStringLiteral("Хирургическое отделение"));
    QCOMPARE(dialog.current()->lpu, requestseed::kDemoLpu);

    nextName = QStringLiteral("Абдоминальная хирургия");
    dialog.btnEdit->click();
    QCOMPARE(dialog.current()->name, QStringLiteral("Абдоминальная хирургия"));
    QCOMPARE(dialog.grid->gridModel().row(0).text(QStringLiteral("NAME")), QStringLiteral("Абдоминальная хирургия"));
    QCOMPARE(modes, (QList<ui::TfmEditPodr::Mode>{ui::TfmEditPodr::Mode::Insert, ui::TfmEditPodr::Mode::Edit}));

    login.prompts().answer(core::PromptButton::Ok);
    dialog.btnDelete->click();
    QCOMPARE(dialog.grid->gridModel().rowCount(), 2);

    // A department with users stays, and the administrator reads why.
    dialog.grid->setCurrentRow(0);
    dialog.btnDelete->click();
    QCOMPARE(dialog.grid->gridModel().rowCount(), 2);
    QVERIFY(login.prompts().last().text.startsWith(QStringLiteral("Подразделение нельзя удалить: к нему относятся пользователи")));
}

void RequestDialogsTest::departmentsListIsReadOnlyForOthers()
{
    testsupport::TestDatabase db(testsupport::TestDatabase::Kind::Demo);
    requestseed::exec(db.database(), QStringLiteral("update SP_USER set PASSW='p'"));
    testsupport::LoggedInModule login(db.path(), QStringLiteral("zavotd"), QStringLiteral("p"));
    ui::TfmPodr dialog(login.module());
    QList<ui::TfmEditPodr::Mode> modes;
    dialog.setEditor([&](const requests::Department&, ui::TfmEditPodr::Mode mode, const ui::TfmEditPodr::Save&) {
        modes << mode;
        return false;
    });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.grid->gridModel().rowCount(), 2);
    QVERIFY(!dialog.btnAdd->isEnabled());
    QVERIFY(!dialog.btnEdit->isEnabled());
    QVERIFY(!dialog.btnDelete->isEnabled());
    const QModelIndex first = dialog.grid->gridModel().index(0, 0);
    const QPoint cell = dialog.grid->visualRect(first).center();
    QTest::mouseClick(dialog.grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(dialog.grid->viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(modes, QList<ui::TfmEditPodr::Mode>{ui::TfmEditPodr::Mode::View});
}

QTEST_MAIN(RequestDialogsTest)
#include "RequestDialogsTest.moc"

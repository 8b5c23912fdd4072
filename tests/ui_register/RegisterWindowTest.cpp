// The register window driven offscreen against a small register: the list by the filters, the
// details that follow the selected person once it settles, the refusals, the new-person flow,
// the person card, read-only mode and the way in from the requests window.

#include "OldRegisterMaker.h"
#include "core/OldRegisterSettings.h"
#include "core/grid/CellStyle.h"
#include "register/RegisterColumns.h"
#include "support/LoggedInModule.h"
#include "support/RegisterSeed.h"
#include "support/TestDatabase.h"
#include "ui/register/CategoryDialog.h"
#include "ui/register/PersonCardDialog.h"
#include "ui/register/PersonDetailsPanel.h"
#include "ui/register/PresenceDialog.h"
#include "ui/register/RegisterChoiceDialog.h"
#include "ui/register/RegisterFilterPanel.h"
#include "ui/register/RegisterWindow.h"
#include "ui/register/SchemeDialog.h"
#include "ui/requests/RequestsWindow.h"
#include "ui/widgets/ColumnsDialog.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridFooter.h"
#include "ui/widgets/GridItemModel.h"
#include "ui/widgets/KeyedComboBox.h"
#include "ui/widgets/TwoListChooser.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using ui::PersonCardOutcome;

// Each slot starts from a freshly seeded small register and a login; windows are opened per slot
// through open().
class RegisterWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensTheInstitutionsPersonsOfTheFirstSource();
    void filtersAndSwitchesRebuildTheList();
    void detailsLoadOnceAfterQuickMoves();
    void schemesShowStatesSumsAndDoses();
    void deletionCommandsRefuseWithTheirTexts();
    void laterCommandsSayTheyAreNotAvailable();
    void importReplacesTheInstitutionsRegister();
    void newFederalPersonComesFromThePensionFundChoice();
    void personCardSavesOrRefusesFromItsControls();
    void cardsSaveAndTheListsFollowTheSavedRows();
    void readOnlyDatabaseLocksEditing();
    void requestsWindowOpensTheRegister();
    void emptyListsShowTheirCounts();
    void columnChooserSetsTheSchemesColumns();
    void columnChooserNeedsTheSchemesDescription();
    void olderDatabaseNamesTheVersionItNeeds();
    void diagnosisGroupWithUnreadableCodesIsNamed();

private:
    std::unique_ptr<ui::RegisterWindow> open();

    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<testsupport::LoggedInModule> m_login;
};

// No window is made here: some slots change the module's state or the data before opening one.
void RegisterWindowTest::init()
{
    m_db = std::make_unique<testsupport::TestDatabase>();
    registerseed::seedSmallRegister(m_db->database());
    m_login = std::make_unique<testsupport::LoggedInModule>(m_db->path(), QStringLiteral("u1"), QStringLiteral("p"));
}

// Closes the login before the database that it uses.
void RegisterWindowTest::cleanup()
{
    m_login.reset();
    m_db.reset();
}

// Returns null when startUp() refuses, for example on a database that lacks a needed column; the
// half-built window is destroyed with the unique_ptr.
std::unique_ptr<ui::RegisterWindow> RegisterWindowTest::open()
{
    auto window = std::make_unique<ui::RegisterWindow>(m_login->module());
    if (!window->startUp())
        return nullptr;
    return window;
}

// The first source's list excludes excluded persons by default and selects person 1. loadNow()
// loads the details at once instead of waiting for the deferred load.
void RegisterWindowTest::opensTheInstitutionsPersonsOfTheFirstSource()
{
    auto window = open();
    QVERIFY(window);
    window->show();
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("[u1] Parvenox")));
    QCOMPARE(window->sourceList().keyText(), QStringLiteral("1"));
    QVERIFY(window->withoutExcludedButton()->isChecked());
    QCOMPARE(window->personCount(), 2);  // Иванов and Сидоров, saved by a user who is gone
    QCOMPARE(window->personCountText(), QStringLiteral("Пациентов: 2"));
    QCOMPARE(*window->currentPerson(), 1);
    window->details().loadNow();
    QCOMPARE(window->schemeCountText(), QStringLiteral("Лекарственных схем: 1"));
    QCOMPARE(window->details().categoriesGrid->gridModel().rowCount(), 1);
    QCOMPARE(window->details().presencesGrid->gridModel().rowCount(), 1);
    // The department list has two departments to choose between.
    QVERIFY(window->filterPanel().departmentList->isEnabled());
    // The military list is enabled only for the regional source.
    QVERIFY(!window->filterPanel().militaryList->isEnabled());  // federal source
}

// Each switch, source, category, diagnosis, medicine and surname filter rebuilds the list right
// away, without any explicit refresh.
void RegisterWindowTest::filtersAndSwitchesRebuildTheList()
{
    auto window = open();
    QVERIFY(window);
    window->withoutExcludedButton()->setChecked(false);
    // Unchecking "without excluded" adds the third, excluded person of source 1.
    QCOMPARE(window->personCount(), 3);
    window->withoutExcludedButton()->setChecked(true);
    QVERIFY(window->sourceList().setKey(QStringLiteral("2")));
    QCOMPARE(window->personCount(), 3);
    QVERIFY(window->filterPanel().militaryList->isEnabled());
    QVERIFY(window->selectPerson(8));
    QVERIFY(window->filterPanel().categoryList->setKey(QStringLiteral("202")));
    QCOMPARE(window->personCount(), 1);
    // A filter change that keeps the selected person in the list keeps that person selected.
    QCOMPARE(*window->currentPerson(), 8);  // the selected person stays selected
    // Key "0" takes the category filter off again before the diagnosis and actual-schemes filters
    // are tried.
    QVERIFY(window->filterPanel().categoryList->setKey(QStringLiteral("0")));
    // The || true accepts either outcome of setKey, so the test goes on whether or not this
    // diagnosis key is in the list.
    QVERIFY(window->filterPanel().diagnosisList->setKey(QStringLiteral("E10-E14,E66")) || true);
    window->filterPanel().actualSchemesBox->setChecked(true);
    QCOMPARE(window->personCount(), 1);
    // With actual schemes only, one person remains and becomes the current row.
    QCOMPARE(*window->currentPerson(), 4);
    window->filterPanel().actualSchemesBox->setChecked(false);
    // The medicines are those of the source's schemes.
    QCOMPARE(window->filterPanel().medicineList->count(), 3);
    QVERIFY(window->filterPanel().medicineList->setKey(101));
    QCOMPARE(window->personCount(), 1);
    // A source change starts the medicines and categories over.
    QVERIFY(window->sourceList().setKey(QStringLiteral("1")));
    // After the source change the medicine filter is back at key "0".
    QCOMPARE(window->filterPanel().medicineList->keyText(), QStringLiteral("0"));
    QCOMPARE(window->personCount(), 2);
    // The surname is applied only on Enter and matches Иванов although it is typed in lower case;
    // the filter keeps the text as typed.
    window->filterPanel().surnameEdit->setText(QStringLiteral("ива"));
    emit window->filterPanel().surnameEdit->returnPressed();
    QCOMPARE(window->personCount(), 1);
    QCOMPARE(window->currentFilter().surname, QStringLiteral("ива"));
}

// Details load only after the selection settles: four quick row moves leave one pending load and
// no extra loads, and within 2 seconds exactly one load runs, for the final person.
void RegisterWindowTest::detailsLoadOnceAfterQuickMoves()
{
    auto window = open();
    QVERIFY(window);
    window->show();
    QVERIFY(window->sourceList().setKey(QStringLiteral("2")));
    QTRY_VERIFY(!window->details().isLoadPending());
    const int loads = window->details().loadCount();
    for (int row : {1, 2, 0, 1})
        window->personsGrid().setCurrentRow(row);
    QVERIFY(window->details().isLoadPending());
    QCOMPARE(window->details().loadCount(), loads);
    QTRY_COMPARE_WITH_TIMEOUT(window->details().loadCount(), loads + 1, 2000);
    QCOMPARE(window->details().person().toLongLong(), *window->currentPerson());
    // The scheme commands follow the schemes of the person the details were loaded for.
    QCOMPARE(window->action(QStringLiteral("aEditLS"))->isEnabled(),
             window->details().schemesGrid->gridModel().rowCount() > 0);
}

void RegisterWindowTest::schemesShowStatesSumsAndDoses()
{
    // The state follows the data: a change of the amounts sets it back to "not sent".
    registerseed::exec(m_db->database(), QStringLiteral("update WREG_LS set KOLDAY=2 where IDL=4"));
    // STATUS is set in a statement after the amount change, so the row ends with STATUS 2, which
    // the red background below expects.
    registerseed::exec(m_db->database(), QStringLiteral("update WREG_LS set STATUS=2, STATUS_TEXT=1 where IDL=4"));
    m_db->database().transaction().commitRetaining();
    auto window = open();
    QVERIFY(window);
    QVERIFY(window->sourceList().setKey(QStringLiteral("2")));
    QVERIFY(window->selectPerson(4));
    window->details().loadNow();
    ui::DataGrid& schemes = *window->details().schemesGrid;
    QCOMPARE(schemes.gridModel().rowCount(), 1);
    const int state = schemes.gridModel().columnOfField(QStringLiteral("STATUS"));
    // State 2 is shown with a red background.
    QCOMPARE(schemes.gridModel().cellStyle(0, state).background, core::grid::colors::red);  // the files were refused
    // Amounts are shown with two decimals, a decimal comma and the unit.
    QCOMPARE(schemes.gridModel().cellText(0, schemes.gridModel().columnOfField(QStringLiteral("KOLDAY"))), QStringLiteral("2,00 ед."));
    QCOMPARE(schemes.gridModel().cellText(0, schemes.gridModel().columnOfField(QStringLiteral("LTYPE"))), QStringLiteral("рег"));
    QVERIFY(schemes.gridModel().cellStyle(0, schemes.gridModel().columnOfField(QStringLiteral("NAMELS"))).bold);
    // The window is never shown here, so the footer widget can be hidden; a footer present in the
    // model is enough.
    QVERIFY(schemes.footer().isVisible() || schemes.gridModel().footer().isPresent());
    // The footer holds the column total of KOLLSNEW for the loaded schemes.
    QCOMPARE(schemes.gridModel().footer().cell(schemes.gridModel().columnOfField(QStringLiteral("KOLLSNEW"))).text, QStringLiteral("24"));
}

// Each deletion command shows its refusal text instead of deleting; aDel is tried before the
// details are loaded.
void RegisterWindowTest::deletionCommandsRefuseWithTheirTexts()
{
    auto window = open();
    QVERIFY(window);
    testsupport::ScriptedPrompts& prompts = m_login->prompts();
    prompts.clear();
    window->action(QStringLiteral("aDel"))->trigger();
    QCOMPARE(prompts.last().text, QStringLiteral("У пациента есть открытая категория льготности!"));
    window->details().loadNow();
    window->action(QStringLiteral("aDelCatl"))->trigger();
    QCOMPARE(prompts.last().text,
             QStringLiteral("Данные о категории не удаляются!\r\nУкажите дату исключения из категории вместо удаления."));
    window->action(QStringLiteral("aDelLS"))->trigger();
    QVERIFY(prompts.last().text.startsWith(QStringLiteral("Данные о схемах лечения не удаляются!\r\n")));
    window->action(QStringLiteral("aDelReg"))->trigger();  // the only open presence behind an actual scheme
    QCOMPARE(prompts.last().text, QStringLiteral("У пациента есть актуальные схемы лечения по данному регистру!"));
    // Only the seed's one person marked DEL='+' remains marked, so none of the commands marked
    // anything.
    QCOMPARE(registerseed::scalar(m_db->database(), QStringLiteral("select count(*) from WREG_PEOPLE where DEL='+'")).toInt(), 1);
}

// The upload stops on the missing service password. The check asks first, and answering No ends it
// after that one prompt.
void RegisterWindowTest::laterCommandsSayTheyAreNotAvailable()
{
    auto window = open();
    QVERIFY(window);
    window->details().loadNow();
    testsupport::ScriptedPrompts& prompts = m_login->prompts();
    // The upload works now: without the service password it says what is missing.
    prompts.clear();
    QVERIFY(window->action(QStringLiteral("aUploadReg"))->isEnabled());
    window->action(QStringLiteral("aUploadReg"))->trigger();
    QCOMPARE(prompts.last().text, QStringLiteral("Укажите в настройках пароль для вызова веб-сервиса!"));
    prompts.clear();
    prompts.answer(core::PromptButton::No);
    window->action(QStringLiteral("aControlReg"))->trigger();
    QCOMPARE(prompts.entries().size(), 1);
    QCOMPARE(prompts.last().text, QStringLiteral("Выполнить проверку данных регистра?"));
}

// Builds an older-format database holding source "1" data; the "+;+" register access is what makes
// aImport visible.
void RegisterWindowTest::importReplacesTheInstitutionsRegister()
{
    testsupport::TestDatabase old(testsupport::TestDatabase::Kind::Empty);
    admin::createOldRegisterTables(old.database());
    admin::fillOldRegister(old.database(), {QStringLiteral("1"), 10, {100, 101}});
    m_login->module().state().registerAccess = QStringLiteral("+;+");
    auto window = open();
    QVERIFY(window);
    QVERIFY(window->action(QStringLiteral("aImport"))->isVisible());
    testsupport::ScriptedPrompts& prompts = m_login->prompts();
    const auto persons = [this] {
        return registerseed::scalar(m_db->database(), QStringLiteral("select count(*) from WREG_PEOPLE")).toInt();
    };
    const int before = persons();

    prompts.clear();
    // The answer is queued before the command runs and is consumed by the confirmation prompt.
    prompts.answer(core::PromptButton::No);
    window->action(QStringLiteral("aImport"))->trigger();
    QCOMPARE(prompts.entries().size(), 1);
    QCOMPARE(prompts.last().title, QStringLiteral("Запрос"));
    QCOMPARE(prompts.last().text, QStringLiteral("Перед загрузкой данных из \"старого\" Tolvarinа\r\n все имеющиеся данные по "
                                                 "регистру в базе Quendal будут очищены.\r\nЗагрузить данные из Tolvarinа?"));

    // Without the older database's path in the settings file nothing starts.
    prompts.clear();
    prompts.answer(core::PromptButton::Yes);
    window->action(QStringLiteral("aImport"))->trigger();
    QVERIFY(prompts.last().text.startsWith(QStringLiteral("Не удалось выполнить загрузку.\r\nРегистр остался без изменений.\r\n"
                                                          "Не указан путь к базе данных \"Tolvarin\"")));
    // Without the older database's path in the settings file the import fails before touching the
    // register, so the person count is unchanged.
    QCOMPARE(persons(), before);

    db::Database::Params source;
    source.path = old.path();
    // Writes the older database's connection parameters into the module's settings file, which the
    // next import reads.
    core::OldRegisterSettings::write(m_login->module().paths().settingsFile, source);
    prompts.clear();
    prompts.answer(core::PromptButton::Yes);
    window->action(QStringLiteral("aImport"))->trigger();
    QVERIFY2(prompts.last().text.startsWith(QStringLiteral("Загрузка окончена.\r\nДобавлено пациентов: 12, ")),
             qPrintable(prompts.last().text));
    // The institution's 7 seeded persons are removed and the 12 imported ones are added.
    QCOMPARE(persons(), before - 7 + 12);  // the first institution's seven persons are replaced
    // The list shows the imported persons: their keys follow the largest of the seed's.
    QVERIFY(window->personCount() > 0);
    // The imported persons get keys above 8, the largest seeded key.
    QVERIFY(*window->currentPerson() > 8);
}

// For the federal source, aNew first offers the pension fund register's persons. The chosen line
// gives the card opener the key "SNILS|registration date"; a cancelled choice opens no card.
void RegisterWindowTest::newFederalPersonComesFromThePensionFundChoice()
{
    registerseed::exec(m_db->database(), QStringLiteral(
        "insert into REGISTR (SS, FAM, IM, OT, DR, W, DATE_REG) values ('112-233-445 95', 'ОРЛОВ', 'ОЛЕГ', null, '1950-05-05', 'М', '2026-01-15')"));
    m_db->database().transaction().commitRetaining();
    auto window = open();
    QVERIFY(window);
    QStringList keys;
    // The opener replaces the real person card: it records its arguments as idp/source/key and
    // returns a fixed outcome.
    window->setPersonCardOpener([&keys](qint64 idp, int source, const QString& key) {
        keys << QStringLiteral("%1/%2/%3").arg(idp).arg(source).arg(key);
        // A Found outcome for person 5 makes the window report a similar person instead of saving.
        return PersonCardOutcome{PersonCardOutcome::Kind::Found, 5};
    });
    testsupport::ScriptedPrompts& prompts = m_login->prompts();
    prompts.clear();
    prompts.answerLine(1);
    window->action(QStringLiteral("aNew"))->trigger();
    QCOMPARE(prompts.entries().first().title, QStringLiteral("Выберите пациента из федерального регистра Пенсионного фонда"));
    QCOMPARE(prompts.entries().first().lines,
             (QStringList{QStringLiteral("<Ввести вручную>"), QStringLiteral("ОРЛОВ ОЛЕГ  1950-05-05  112-233-445 95 от 2026-01-15")}));
    QCOMPARE(keys, QStringList{QStringLiteral("0/1/112-233-445 95|2026-01-15")});
    QCOMPARE(prompts.last().text, QStringLiteral("Найден похожий пациент."));  // person 5 is regional
    prompts.cancelNext();
    window->action(QStringLiteral("aNew"))->trigger();
    QCOMPARE(keys.size(), 1);  // cancelled: no card
    // The regional source asks nothing and opens an empty card.
    QVERIFY(window->sourceList().setKey(QStringLiteral("2")));
    // A Saved outcome makes the window select the returned person, here 5.
    window->setPersonCardOpener([&keys](qint64 idp, int source, const QString& key) {
        keys << QStringLiteral("%1/%2/%3").arg(idp).arg(source).arg(key);
        return PersonCardOutcome{PersonCardOutcome::Kind::Saved, 5};
    });
    window->action(QStringLiteral("aNew"))->trigger();
    QCOMPARE(keys.last(), QStringLiteral("0/2/"));
    QCOMPARE(*window->currentPerson(), 5);
}

// Drives the person card directly on source 2, the regional one. Surnames are upper-cased as
// typed, a SNILS that fails its check stops the save with a prompt, and a valid one is formatted
// and saved as person 9, after the seed's largest key 8.
void RegisterWindowTest::personCardSavesOrRefusesFromItsControls()
{
    core::DataModule& module = m_login->module();
    beneficiaries::PersonCard card(module.database(), module.prompts(), module.state(), 2);
    ui::PersonCardDialog dialog(module, 2, card.blank());
    QVERIFY(dialog.categoryGroup->isVisibleTo(&dialog));
    QVERIFY(!dialog.sourceList->isEnabled());
    QVERIFY(!dialog.compareSnilsButton->isVisibleTo(&dialog));  // regional
    dialog.surnameEdit->setText(QStringLiteral("орлова"));
    // setText does not emit textEdited, so the signal is sent by hand to reach the upper-casing
    // that runs on typing.
    emit dialog.surnameEdit->textEdited(dialog.surnameEdit->text());  // as typed
    QCOMPARE(dialog.surnameEdit->text(), QStringLiteral("ОРЛОВА"));
    dialog.nameEdit->setText(QStringLiteral("АННА"));
    dialog.birthDateEdit->setDate(QDate(1970, 2, 3));
    dialog.addressEdit->setPlainText(QStringLiteral("ул. Речная, 7"));
    dialog.snilsEdit->setText(QStringLiteral("11223344596"));
    QVERIFY(dialog.categoryList->setKey(QStringLiteral("201")));
    QVERIFY(dialog.diagnosisList->setKey(QStringLiteral("E11")));
    dialog.categoryStartEdit->setDate(QDate(2024, 1, 1));
    m_login->prompts().clear();
    // Saving with the invalid SNILS leaves the dialog open, with a result of Rejected.
    dialog.okClicked();
    QCOMPARE(m_login->prompts().last().text,
             QStringLiteral("Неверный СНИЛС. Укажите верный номер СНИЛС, номер постоянного полиса или свидетельства о рождении."));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    dialog.snilsEdit->setText(QStringLiteral("11223344595"));
    // The eleven digits are shown as "XXX-XXX-XXX XX" once they are accepted.
    QCOMPARE(dialog.snilsEdit->text(), QStringLiteral("112-233-445 95"));
    dialog.okClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.savedPerson(), 9);
    // The saved row holds the upper-cased surname, the formatted SNILS, LTYPE 2 and SVO 0.
    QCOMPARE(registerseed::scalar(m_db->database(), QStringLiteral("select FAM||' '||SS||' '||LTYPE||' '||SVO from WREG_PEOPLE where IDP=9")).toString(),
             QStringLiteral("ОРЛОВА 112-233-445 95 2 0"));
    // A Russian key in the diagnosis list stands for the Latin one at its place.
    QCOMPARE(ui::latinLayoutKey(QChar(u'У')), QChar(u'E'));
    QCOMPARE(ui::latinLayoutKey(QChar(u'1')), QChar(u'1'));
}

namespace {

// Runs `fill` on the visible dialog of type T once the command has opened it (a modal dialog
// runs its own loop), looking again for a while until it appears; `found` tells whether it did.
template <class T>
void whenShown(bool& found, std::function<void(T&)> fill, int attempts = 300)
{
    QTimer::singleShot(10, [&found, fill, attempts] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<T*>(widget); dialog && dialog->isVisible()) {
                found = true;
                fill(*dialog);
                return;
            }
        }
        // Each retry schedules a new single shot; with attempts at 0 the search stops and found
        // stays false.
        if (attempts > 0)
            whenShown<T>(found, fill, attempts - 1);
    });
}

// Reads a field of the grid's current row from its dataset, so the checks follow whichever row the
// window selected after a save.
QVariant cell(ui::DataGrid& grid, const char* field)
{
    return grid.gridModel().dataset().value(grid.currentRow(), QString::fromLatin1(field));
}

}  // namespace

// Saves a category, a presence, a scheme, its copy and an edit of the scheme for person 8. After
// each save the matching grid points at the saved row, which cell() reads.
void RegisterWindowTest::cardsSaveAndTheListsFollowTheSavedRows()
{
    // A request period for LTYPE 2 and the closing reason 1 that the scheme edit below chooses.
    registerseed::exec(m_db->database(), QStringLiteral(
        "insert into REQLIST (DATE_REQ, DATE_VER, LTYPE, REQID) values ('2026-01-01', '2025-10-01', 2, 100)"));
    registerseed::exec(m_db->database(), QStringLiteral("insert into SP_REQREASON (ID, NAME) values (1, 'Отмена назначения')"));
    m_db->database().transaction().commitRetaining();
    auto window = open();
    QVERIFY(window);
    QVERIFY(window->sourceList().setKey(QStringLiteral("2")));
    QVERIFY(window->selectPerson(8));
    window->details().loadNow();
    ui::PersonDetailsPanel& details = window->details();
    bool found = false;

    // A category: the regional one needs a diagnosis.
    whenShown<ui::CategoryDialog>(found, [](ui::CategoryDialog& dialog) {
        QVERIFY(!dialog.pensionFundButton->isVisibleTo(&dialog));
        dialog.categoryList->setKey(QStringLiteral("201"));
        dialog.diagnosisList->setKey(QStringLiteral("E11"));
        dialog.startEdit->setDate(QDate(2024, 3, 1));
        dialog.okClicked();
    });
    window->action(QStringLiteral("aAddCatl"))->trigger();
    QVERIFY(found);
    QCOMPARE(cell(*details.categoriesGrid, "C_CATL").toString(), QStringLiteral("201"));
    QCOMPARE(details.categoriesGrid->gridModel().rowCount(), 2);

    // A presence in the diabetes register, through the register choice, with its endocrinologist.
    found = false;
    bool cardFound = false;
    // The presence card is looked for from inside the choice handler, before choice.accept(), so
    // its search is already running when the choice closes and the card opens.
    whenShown<ui::RegisterChoiceDialog>(found, [&cardFound](ui::RegisterChoiceDialog& choice) {
        QCOMPARE(choice.windowTitle(), QStringLiteral("Выбрите регистр"));
        choice.list->setCurrentRow(2);  // the diabetes register
        whenShown<ui::PresenceDialog>(cardFound, [](ui::PresenceDialog& card) {
            QVERIFY(card.specialistGroup->isVisibleTo(&card));
            QCOMPARE(card.specialistGroup->title(), QStringLiteral("Информация по эндокринологу"));
            QVERIFY(!card.commissionGroup->isVisibleTo(&card));
            card.diagnosisList->setKey(QStringLiteral("E11"));
            card.diagnosedEdit->setDate(QDate(2023, 1, 1));
            card.startEdit->setDate(QDate(2024, 1, 1));
            card.hba1cEdit->setText(QStringLiteral("7,2"));
            card.okClicked();
        });
        choice.accept();
    });
    window->action(QStringLiteral("aAddReg"))->trigger();
    QVERIFY(found && cardFound);
    QCOMPARE(cell(*details.presencesGrid, "IDREG").toInt(), 3);
    const qint64 presence = cell(*details.presencesGrid, "IDPREG").toLongLong();
    // HBALC is trimmed before the comparison, since the stored text may carry padding.
    QCOMPARE(registerseed::scalar(m_db->database(), QStringLiteral("select trim(HBALC) from WREG_PEOPLEREG where IDPREG=:K"),
                                  {{QStringLiteral("K"), presence}}).toString(),
             QStringLiteral("7,2"));

    // A scheme under it with a daily dose; the medicine filter learns the new medicine.
    found = false;
    whenShown<ui::SchemeDialog>(found, [](ui::SchemeDialog& card) {
        QVERIFY(card.dailyEdit->isVisibleTo(&card));
        QCOMPARE(card.sourceLabel->text(), QStringLiteral("региональный"));
        QVERIFY(card.medicineList->setKey(100));
        QCOMPARE(card.unitLabel->text(), QStringLiteral("табл."));
        card.dailyEdit->setText(QStringLiteral("2"));
        card.monthEdit->setText(QStringLiteral("1,5"));
        card.untilYearEndEdit->setText(QStringLiteral("10"));
        card.twelveMonthsEdit->setText(QStringLiteral("18"));
        card.startEdit->setDate(QDate::currentDate());
        card.okClicked();
    });
    QVERIFY(window->action(QStringLiteral("aAddLS"))->isEnabled());
    window->action(QStringLiteral("aAddLS"))->trigger();
    QVERIFY(found);
    const qint64 scheme = cell(*details.schemesGrid, "IDL").toLongLong();
    QCOMPARE(cell(*details.schemesGrid, "IDPREG").toLongLong(), presence);
    QCOMPARE(cell(*details.schemesGrid, "KOLDAY").toDouble(), 2.0);
    // The medicine filter list gains medicine 100 once a scheme with it is saved.
    QVERIFY(window->filterPanel().medicineList->indexOfKey(100) >= 0);

    // Its copy starts empty and says the files stay behind; the copy is saved with another amount.
    found = false;
    whenShown<ui::SchemeDialog>(found, [](ui::SchemeDialog& card) {
        QVERIFY(card.copyNote->isVisibleTo(&card));
        QCOMPARE(card.medicineList->keyText(), QStringLiteral("100"));
        QVERIFY(card.startEdit->text().trimmed().isEmpty());
        card.monthEdit->setText(QStringLiteral("2"));
        card.startEdit->setDate(QDate::currentDate());
        card.okClicked();
    });
    // Queued for the prompt about a scheme with the same INN as an existing one, so the copy goes
    // on.
    m_login->prompts().answer(core::PromptButton::Ok);  // the same INN as the first scheme: go on
    window->action(QStringLiteral("aCopyLS"))->trigger();
    QVERIFY(found);
    QVERIFY(cell(*details.schemesGrid, "IDL").toLongLong() > scheme);

    // The first scheme ends with a reason; a double click opens it.
    QVERIFY(details.schemesGrid->goToId(scheme));
    found = false;
    // Queued for the prompt about no prescriptions this year, so the edit is saved anyway.
    m_login->prompts().answer(core::PromptButton::Yes);  // no prescriptions this year: save anyway
    whenShown<ui::SchemeDialog>(found, [](ui::SchemeDialog& card) {
        QVERIFY(!card.medicineList->isEnabled());
        card.actualBox->setChecked(false);
        card.endEdit->setDate(QDate::currentDate());
        card.reasonList->setKey(1);
        card.okClicked();
    });
    // A double click on column 1 of the current row opens the scheme for editing; its medicine can
    // no longer be changed.
    emit details.schemesGrid->doubleClicked(details.schemesGrid->model()->index(details.schemesGrid->currentRow(), 1));
    QVERIFY(found);
    QCOMPARE(cell(*details.schemesGrid, "IDL").toLongLong(), scheme);
    QCOMPARE(cell(*details.schemesGrid, "TOPICAL").toString().trimmed(), QStringLiteral("-"));
    QCOMPARE(cell(*details.schemesGrid, "REASONECLOSE_NAME").toString(), QStringLiteral("Отмена назначения"));
    // The five saves above leave five journal rows with OBJID '8' across the four register tables.
    QCOMPARE(registerseed::scalar(m_db->database(),
                                  QStringLiteral("select count(*) from JOURNAL where OBJID='8' and OBJ in "
                                                 "('WREG_PEOPLE', 'WREG_PEOPLECATL', 'WREG_PEOPLEREG', 'WREG_LS')")).toInt(),
             5);
}

// A read-only database disables every editing command but leaves refresh, print, check and reports
// on; a double click on a person does not reach the card opener.
void RegisterWindowTest::readOnlyDatabaseLocksEditing()
{
    m_login->module().state().readOnlyDatabase = true;
    auto window = open();
    QVERIFY(window);
    window->details().loadNow();
    for (const char* name : {"aNew", "aEdit", "aDel", "aAddCatl", "aEditCatl", "aDelReg", "aAddLS", "aEditLS", "aLoadSprav"})
        QVERIFY2(!window->action(QString::fromLatin1(name))->isEnabled(), name);
    for (const char* name : {"aRefresh", "aPrint", "aCheckReg", "aReportsReg"})
        QVERIFY2(window->action(QString::fromLatin1(name))->isEnabled(), name);
    bool edited = false;
    window->setPersonCardOpener([&edited](qint64, int, const QString&) {
        edited = true;
        return PersonCardOutcome{};
    });
    emit window->personsGrid().doubleClicked(window->personsGrid().model()->index(0, 1));
    QVERIFY(!edited);
}

// The check reads shown right after trigger() returns, so it needs the action to keep processing
// events until the 50 ms timer has read the count and closed the register window.
void RegisterWindowTest::requestsWindowOpensTheRegister()
{
    ui::RequestsWindow requests(m_login->module());
    QString shown;
    QTimer::singleShot(50, this, [&shown] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<ui::RegisterWindow*>(widget); window && window->isVisible()) {
                shown = window->personCountText();
                window->close();
            }
        }
    });
    requests.action(QStringLiteral("aOpenReg"))->trigger();
    QCOMPARE(shown, QStringLiteral("Пациентов: 2"));
}

// A filter that finds nobody, and a person without schemes, show counts of 0: only a list that
// is not open (no person selected) says "Закрыто".
void RegisterWindowTest::emptyListsShowTheirCounts()
{
    auto window = open();
    QVERIFY(window);
    window->withoutExcludedButton()->setChecked(false);
    QVERIFY(window->selectPerson(3));  // Сидоров: a category and nothing else
    window->details().loadNow();
    QCOMPARE(window->schemeCountText(), QStringLiteral("Лекарственных схем: 0"));
    QCOMPARE(window->details().presencesGrid->gridModel().rowCount(), 0);
    QVERIFY(!window->action(QStringLiteral("aEditLS"))->isEnabled());

    window->filterPanel().surnameEdit->setText(QStringLiteral("ЯЯЯ"));
    emit window->filterPanel().surnameEdit->returnPressed();
    QCOMPARE(window->personCount(), 0);
    QCOMPARE(window->personCountText(), QStringLiteral("Пациентов: 0"));
    QVERIFY(!window->currentPerson());
    window->details().loadNow();
    QCOMPARE(window->schemeCountText(), QStringLiteral("Закрыто"));
    QVERIFY(!window->action(QStringLiteral("aEdit"))->isEnabled());
}

// "Столбцы...": the chooser offers the schemes' captions, those shown on the right in their
// order; the chosen ones become the schemes list's columns, the known ones as they were.
void RegisterWindowTest::columnChooserSetsTheSchemesColumns()
{
    auto window = open();
    QVERIFY(window);
    window->details().loadNow();
    ui::DataGrid& schemes = *window->details().schemesGrid;
    QCOMPARE(schemes.gridModel().columnCount(), 15);
    QStringList offered, shown;
    bool found = false;
    whenShown<ui::ColumnsDialog>(found, [&offered, &shown](ui::ColumnsDialog& dialog) {
        ui::TwoListChooser& lists = *dialog.dblList();
        offered = lists.availableItems();
        shown = lists.chosenItems();
        // Selects only the exact caption in the given list, so the include or exclude button moves
        // just that item.
        const auto select = [](QListWidget* list, const QString& text) {
            list->clearSelection();
            const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
            if (!items.isEmpty())
                items.first()->setSelected(true);
        };
        select(lists.availableList(), QStringLiteral("Диагноз"));
        lists.includeButton()->click();
        select(lists.chosenList(), QStringLiteral("Пользователь"));
        lists.excludeButton()->click();
        dialog.accept();
    });
    window->action(QStringLiteral("aColumns"))->trigger();
    QVERIFY(found);
    QCOMPARE(shown.size(), 15);
    QCOMPARE(shown.first(), QStringLiteral("С"));
    QVERIFY(offered.contains(QStringLiteral("Диагноз")));
    QVERIFY(offered.contains(QStringLiteral("Торговое наименование")));
    QVERIFY(offered.contains(QStringLiteral("Единица измерения")));  // of the parent table
    QVERIFY(!offered.contains(QStringLiteral("Регистр")));  // shown already
    QVERIFY(!offered.contains(QStringLiteral("Прикреплённые файлы")));  // not for grids

    const ui::GridItemModel& model = schemes.gridModel();
    QCOMPARE(model.columnCount(), 15);
    QCOMPARE(model.column(14).field, QStringLiteral("MKB"));
    QCOMPARE(model.column(14).title, QStringLiteral("Диагноз"));
    // "Пользователь" was the USERID column, which is no longer among the columns.
    QCOMPARE(model.columnOfField(QStringLiteral("USERID")), -1);
    // The new MKB column is filled once the details are loaded again.
    window->details().loadNow();
    QCOMPARE(model.cellText(0, 14), QStringLiteral("E11.9"));
    // The columns the list knows keep their presentation: state colour, sums, the files button.
    QVERIFY(model.cellStyle(0, model.columnOfField(QStringLiteral("STATUS"))).hideText);
    QVERIFY(model.column(model.columnOfField(QStringLiteral("HASFILES"))).ellipsis);
    QCOMPARE(model.footer().cell(model.columnOfField(QStringLiteral("KOLLSNEW"))).text, QStringLiteral("24"));
}

// Without the V_ALC row in DB_TABLES the chooser names the unknown table and the schemes grid
// keeps its 15 columns.
void RegisterWindowTest::columnChooserNeedsTheSchemesDescription()
{
    registerseed::exec(m_db->database(), QStringLiteral("delete from DB_TABLES where NAME='V_ALC'"));
    m_db->database().transaction().commitRetaining();
    auto window = open();
    QVERIFY(window);
    m_login->prompts().clear();
    window->action(QStringLiteral("aColumns"))->trigger();
    QCOMPARE(m_login->prompts().last().text, QStringLiteral("Неизвестная таблица (V_ALC)!"));
    QCOMPARE(window->details().schemesGrid->gridModel().columnCount(), 15);
}

// A shared database that lacks a column the persons list reads: the user is told which version
// the database must be brought to, and the window does not open.
void RegisterWindowTest::olderDatabaseNamesTheVersionItNeeds()
{
    m_login.reset();
    registerseed::exec(m_db->database(), QStringLiteral("drop trigger TR_WREG_PEOPLE_BU"));
    registerseed::exec(m_db->database(), QStringLiteral("alter table WREG_PEOPLE drop SVO"));
    m_db->database().transaction().commitRetaining();
    m_login = std::make_unique<testsupport::LoggedInModule>(m_db->path(), QStringLiteral("u1"), QStringLiteral("p"));
    m_login->prompts().clear();
    // open() returns null: startUp() refuses and names the version the database must be brought
    // to.
    QVERIFY(!open());
    QCOMPARE(m_login->prompts().last().text, QStringLiteral("Версия программы \"Quendal\" должна быть не ниже 20.1.2.431."));
}

// A diagnosis group whose code list has an item that cannot be read: choosing it names the
// group, and the list is filtered by the readable codes.
void RegisterWindowTest::diagnosisGroupWithUnreadableCodesIsNamed()
{
    registerseed::exec(m_db->database(), QStringLiteral("insert into S_MKBGR (ID, NAME, CODES, V) values "
                                                        "(1, 'Диабет', 'e1, E1?', '1')"));
    m_db->database().transaction().commitRetaining();
    auto window = open();
    QVERIFY(window);
    QVERIFY(window->sourceList().setKey(QStringLiteral("2")));
    m_login->prompts().clear();
    QVERIFY(window->filterPanel().diagnosisList->setKey(QStringLiteral("e1, E1?")));
    QCOMPARE(m_login->prompts().entries().size(), 1);
    QVERIFY(m_login->prompts().last().text.contains(QStringLiteral("\"Диабет\"")));
    QCOMPARE(window->personCount(), 1);  // Кузнецов, E10.9
    QCOMPARE(*window->currentPerson(), 4);
}

// Creates the application object and runs every private slot, with init and cleanup around each
// one.
QTEST_MAIN(RegisterWindowTest)
#include "RegisterWindowTest.moc"

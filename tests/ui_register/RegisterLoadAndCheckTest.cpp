// The register window's load from the monitoring program's prescriptions and its data check,
// driven offscreen against the small register: a saved load shows its person and scheme in the
// window, a cancelled one leaves nothing, and the check lists its rows and prints them to RTF.

#include "db/Statement.h"
#include "register/RegisterDataCheck.h"
#include "support/LoggedInModule.h"
#include "support/RegisterSeed.h"
#include "support/TestDatabase.h"
#include "ui/register/MonitoringLoadDialog.h"
#include "ui/register/PersonDetailsPanel.h"
#include "ui/register/RegisterDataCheckWindow.h"
#include "ui/register/RegisterWindow.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/KeyedComboBox.h"

#include "OfficeReader.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

class RegisterLoadAndCheckTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void savedLoadAppearsInTheRegisterWindow();
    void cancelledLoadLeavesNothing();
    void loadStoppedOrClosedMidwayLeavesNothing_data();
    void loadStoppedOrClosedMidwayLeavesNothing();
    void demoLoadAddsPersonsTheWindowShows();
    void dataCheckListsAndPrintsItsRows();

private:
    // Counts a table's rows through the logged-in module's connection. The cancel tests expect
    // this count to include a load's rows before they are saved.
    int count(const char* table);

    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<testsupport::LoggedInModule> m_login;
};

// Beside the small register: a patient of the monitoring program whom the register does not
// know, with two federal prescriptions of one medicine early in 2025.
void RegisterLoadAndCheckTest::init()
{
    m_db = std::make_unique<testsupport::TestDatabase>();
    db::Database& database = m_db->database();
    registerseed::seedSmallRegister(database);
    // A patient known only to the monitoring table PEOPLE, with the insurance number produced by
    // snilsFor(50).
    registerseed::exec(database, QStringLiteral("insert into PEOPLE (ID, C_OGRN, NODEID, FAM, IM, OT, DR, W, ADRES, SS) values "
                                                "(1, '1', 1, 'Новикова', 'Нина', 'Олеговна', '1955-06-07', 'Ж', 'ул. Лесная, 3', :SS)"),
                       {{QStringLiteral("SS"), registerseed::snilsFor(50)}});
    // Two prescriptions for that patient: IDs 1 and 2, dated 10 January and 1 February 2025, with
    // 3 and 4 packs, and the same medicine code, diagnosis and LTYPE 1.
    for (const auto& [id, date, packs] : {std::tuple{1, "2025-01-10", 3}, std::tuple{2, "2025-02-01", 4}})
        registerseed::exec(database,
                           QStringLiteral("insert into RECEPT (ID, PEOPLEID, PEOPLEOGRN, PEOPLENODE, REQID, C_OGRN, PCOD, C_KATL, DS, "
                                          "LTYPE, DATE_VR, KV_ALL) values (:ID, 1, '1', 1, 100, '1', 'V1', '010', 'E11.9', 1, :D, :KV)"),
                           {{QStringLiteral("ID"), id}, {QStringLiteral("D"), QString::fromLatin1(date)}, {QStringLiteral("KV"), packs}});
    // Commits the seeded rows before the login below is created on the same database path.
    database.transaction().commitRetaining();
    m_login = std::make_unique<testsupport::LoggedInModule>(m_db->path(), QStringLiteral("u1"), QStringLiteral("p"));
}

void RegisterLoadAndCheckTest::cleanup()
{
    m_login.reset();
    m_db.reset();
}

int RegisterLoadAndCheckTest::count(const char* table)
{
    return registerseed::scalar(m_login->module().database(), QStringLiteral("select count(*) from ") + QString::fromLatin1(table))
        .toInt();
}

void RegisterLoadAndCheckTest::savedLoadAppearsInTheRegisterWindow()
{
    ui::RegisterWindow window(m_login->module());
    QVERIFY(window.startUp());
    const int persons = window.personCount();
    QString status;
    QStringList loaded;
    // The action opens the load dialog modally, so control does not return until the dialog
    // closes. The zero-delay timer is queued first and runs inside the dialog's loop, where it
    // drives the load and presses save. If no modal load dialog is active, it returns, status
    // stays empty and the comparison below fails.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<ui::MonitoringLoadDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Загрузка данных из \"Quendal\""));
        QCOMPARE(dialog->doctorList->count(), 1);  // "<Все>": the institution has no doctors
        dialog->fromEdit->setDate(QDate(2025, 1, 1));
        // The period from 1 January to 10 March 2025 covers both seeded prescriptions.
        dialog->toEdit->setDate(QDate(2025, 3, 10));
        dialog->load();
        status = dialog->statusLabel->text();
        loaded = dialog->journal->toPlainText().split(u'\n');
        dialog->saveButton->click();
    });
    window.action(QStringLiteral("aLoadQuendal"))->trigger();
    // Three records are expected to be added, with one journal line for each.
    QCOMPARE(status, QStringLiteral("Загрузка данных завершена. Добавлено записей: 3"));
    QCOMPARE(loaded.size(), 3);
    QCOMPARE(m_login->prompts().last().text, QStringLiteral("Загрузка окончена."));
    // One more person is expected: the patient the register did not know.
    QCOMPARE(window.personCount(), persons + 1);
    // The surname is looked up in upper case as НОВИКОВА, although the seed wrote Новикова.
    const qint64 idp = registerseed::scalar(m_login->module().database(),
                                            QStringLiteral("select IDP from WREG_PEOPLE where FAM='НОВИКОВА'")).toLongLong();
    QVERIFY(window.selectPerson(idp));
    // Fills the details panel at once so its grids can be counted right away.
    window.details().loadNow();
    // The two prescriptions of one medicine are expected to produce one scheme row and one
    // presence row.
    QCOMPARE(window.details().schemesGrid->model()->rowCount(), 1);
    QCOMPARE(window.details().presencesGrid->model()->rowCount(), 1);
}

void RegisterLoadAndCheckTest::cancelledLoadLeavesNothing()
{
    const int persons = count("WREG_PEOPLE");
    const int schemes = count("WREG_LS");
    ui::MonitoringLoadDialog dialog(m_login->module());
    dialog.fromEdit->setDate(QDate(2025, 1, 1));
    dialog.toEdit->setDate(QDate(2025, 3, 10));
    // load returns 3, and the new person is already counted before any save; pressing cancel must
    // then remove both the person and any scheme.
    QCOMPARE(dialog.load(), 3);
    QCOMPARE(count("WREG_PEOPLE"), persons + 1);
    dialog.cancelButton->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(count("WREG_PEOPLE"), persons);
    QCOMPARE(count("WREG_LS"), schemes);
}

void RegisterLoadAndCheckTest::loadStoppedOrClosedMidwayLeavesNothing_data()
{
    QTest::addColumn<bool>("close");
    // The row names tell the cases apart: the first uses the stop button's caption, the second
    // closes the dialog.
    QTest::newRow("Прервать загрузку") << false;
    QTest::newRow("closing the dialog") << true;
}

// Enough prescription rows for the window's events to run during the load (one row per
// diagnosis): the stop or the closing arrives between rows, as a user's click does.
void RegisterLoadAndCheckTest::loadStoppedOrClosedMidwayLeavesNothing()
{
    QFETCH(bool, close);
    db::Database& database = m_login->module().database();
    // Adds 120 prescriptions, IDs 10 to 129, each with its own diagnosis from J10.1 to J129.1. The
    // load therefore has many rows to work through and pauses for events between them.
    for (int id = 10; id < 130; ++id)
        registerseed::exec(database,
                           QStringLiteral("insert into RECEPT (ID, PEOPLEID, PEOPLEOGRN, PEOPLENODE, REQID, C_OGRN, PCOD, C_KATL, DS, "
                                          "LTYPE, DATE_VR, KV_ALL) values (:ID, 1, '1', 1, 100, '1', 'V1', '010', :DS, 2, '2025-01-20', 1)"),
                           {{QStringLiteral("ID"), id}, {QStringLiteral("DS"), QStringLiteral("J%1.1").arg(id)}});
    database.transaction().commitRetaining();
    const int persons = count("WREG_PEOPLE");
    const int presences = count("WREG_PEOPLEREG");
    const int schemes = count("WREG_LS");
    ui::MonitoringLoadDialog dialog(m_login->module());
    dialog.show();
    dialog.fromEdit->setDate(QDate(2025, 1, 1));
    dialog.toEdit->setDate(QDate(2025, 3, 10));
    // The stop button is expected to stay hidden until a load is running.
    QVERIFY(!dialog.stopButton->isVisible());
    bool saveEnabled = true;
    bool cancelEnabled = true;
    bool stopOffered = false;
    bool asked = false;
    // At the first progress step (value 1), records the button states in the middle of the load
    // and then queues the stop or the close.
    connect(dialog.progressBar, &QProgressBar::valueChanged, this, [&](int done) {
        if (done != 1)
            return;
        saveEnabled = dialog.saveButton->isEnabled();
        cancelEnabled = dialog.cancelButton->isEnabled();
        stopOffered = dialog.stopButton->isVisible() && dialog.stopButton->isEnabled();
        // Delivered by the load's own pause for the window's events, as a click is.
        QTimer::singleShot(0, &dialog, [&] {
            asked = true;
            if (close)
                dialog.reject();
            else
                QTest::mouseClick(dialog.stopButton, Qt::LeftButton);
        });
    });
    // An interrupted load is expected to return 0 records.
    QCOMPARE(dialog.load(), 0);
    QVERIFY(asked);
    QVERIFY(!saveEnabled);
    QVERIFY(!cancelEnabled);
    QVERIFY(stopOffered);
    QCOMPARE(dialog.statusLabel->text(), QStringLiteral("Загрузка прервана: загруженные записи не сохранены."));
    // Closing is expected to hide the dialog. Stopping leaves it open, with save enabled again and
    // the stop button hidden.
    QCOMPARE(dialog.isVisible(), !close);
    QCOMPARE(dialog.saveButton->isEnabled(), true);
    QVERIFY(!dialog.stopButton->isVisible());
    database.transaction().commitRetaining();  // the next save anywhere takes none of it
    QCOMPARE(count("WREG_PEOPLE"), persons);
    QCOMPARE(count("WREG_PEOPLEREG"), presences);
    QCOMPARE(count("WREG_LS"), schemes);
}

// The demo institution's prescriptions include patients whom only the monitoring program knows:
// a load with the dialog's preset period adds them, and the register window lists them with
// their schemes.
void RegisterLoadAndCheckTest::demoLoadAddsPersonsTheWindowShows()
{
    // A separate database of the demo kind, logged into as admin; it is independent of the
    // database that init seeds.
    testsupport::TestDatabase demo(testsupport::TestDatabase::Kind::Demo);
    testsupport::LoggedInModule login(demo.path(), QStringLiteral("admin"), QStringLiteral("admin"));
    db::Database& database = login.module().database();
    // The highest person id before the load, so every row above it was added by the load.
    const qint64 lastKnown = registerseed::scalar(database, QStringLiteral("select max(IDP) from WREG_PEOPLE")).toLongLong();
    {
        ui::MonitoringLoadDialog dialog(login.module());
        // The dialog's preset period is left as it is, and the load must add at least one record.
        QVERIFY(dialog.load() > 0);
        // Saving inside the block means the dialog is destroyed before the register window opens.
        dialog.saveButton->click();
    }
    const db::Dataset added = db::Statement(database, QStringLiteral("select IDP, LTYPE from WREG_PEOPLE where IDP>:IDP order by IDP"))
                                  .bind(QStringLiteral("IDP"), lastKnown)
                                  .open();
    QVERIFY(added.rowCount() > 0);
    ui::RegisterWindow window(login.module());
    QVERIFY(window.startUp());
    // Sets the window's source list to the first added person's LTYPE so that person can be
    // selected. The check then expects a scheme and a presence for that person.
    QVERIFY(window.sourceList().setKey(added.value(0, 1)));
    QVERIFY(window.selectPerson(added.value(0, 0).toLongLong()));
    window.details().loadNow();
    QVERIFY(window.details().schemesGrid->model()->rowCount() > 0);
    QVERIFY(window.details().presencesGrid->model()->rowCount() > 0);
}

void RegisterLoadAndCheckTest::dataCheckListsAndPrintsItsRows()
{
    ui::RegisterDataCheckWindow window(m_login->module());
    window.open();
    QVERIFY(window.rowCount() > 0);
    QCOMPARE(window.statusLabel->text(), QStringLiteral("Количество записей: %1").arg(window.rowCount()));
    QVERIFY(window.titleLabel->text().startsWith(QStringLiteral("Проверка данных регистра на ")));
    QVERIFY(window.titleLabel->text().endsWith(QStringLiteral(", Первая больница")));
    // Runs the check directly on the same database and institution, so the window's row count and
    // the printed rows can be compared with its result.
    const db::Dataset rows = beneficiaries::RegisterDataCheck::run(m_login->module().database(), registerseed::kInstitution);
    QCOMPARE(window.rowCount(), rows.rowCount());

    QTemporaryDir root;
    const OfficeDocument document = readWithOffice(window.printTo(root.path()));
    QVERIFY2(document.error.isEmpty(), qPrintable(document.error));
    QVERIFY(document.text.contains(window.titleLabel->text()));
    QCOMPARE(document.tableRows.size(), rows.rowCount() + 1);  // the captions and every row
    QCOMPARE(document.tableRows[0].value(0), QStringLiteral("Описание ошибки"));
    for (int row = 0; row < rows.rowCount(); ++row) {
        // Printed row row + 1 matches dataset row row, because table row 0 holds the captions.
        // Column 0 must equal COMMENT, and column 2 must equal sourceText of the LTYPE value.
        const QStringList& printed = document.tableRows[row + 1];
        QCOMPARE(printed.value(0), rows.value(row, QStringLiteral("COMMENT")).toString());
        QCOMPARE(printed.value(2),
                 beneficiaries::RegisterDataCheck::sourceText(rows.value(row, QStringLiteral("LTYPE")).toInt()));
    }
}

QTEST_MAIN(RegisterLoadAndCheckTest)
#include "RegisterLoadAndCheckTest.moc"

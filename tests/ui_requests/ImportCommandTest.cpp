// The file commands of the requests window, offscreen against the demo institution: "Загрузка"
// opens the import window for administrators and reads the request list again after it; the
// reference export is carried but not shown.

#include "support/LoggedInModule.h"
#include "support/RequestSeed.h"
#include "support/TestDatabase.h"
#include "ui/files/ImportWindow.h"
#include "ui/files/ReferenceExportDialog.h"
#include "ui/requests/RequestsWindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

class ImportCommandTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void onlyAdministratorsSeeTheImportAndNobodySeesTheExport();
    void importOpensTheWindowAndTheListIsReadAgainAfterIt();
    void exportOpensItsDialog();
    void doctorIsRefusedTheImport();

private:
    std::unique_ptr<ui::RequestsWindow> open(const char* user);
    // The modal window an action opened (it is gone when the action returns).
    struct Opened {
        QString className;  // empty when none opened
        QString title;
    };
    // Runs `whileOpen` while the modal window the action opens is shown, then closes it.
    Opened triggerAndClose(QAction* action, const std::function<void()>& whileOpen = {});

    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<testsupport::LoggedInModule> m_login;
};

void ImportCommandTest::init()
{
    m_db = std::make_unique<testsupport::TestDatabase>(testsupport::TestDatabase::Kind::Demo);
    requestseed::exec(m_db->database(), QStringLiteral("update SP_USER set PASSW='p'"));
}

void ImportCommandTest::cleanup()
{
    m_login.reset();
    m_db.reset();
}

std::unique_ptr<ui::RequestsWindow> ImportCommandTest::open(const char* user)
{
    m_login = std::make_unique<testsupport::LoggedInModule>(m_db->path(), QString::fromLatin1(user), QStringLiteral("p"));
    auto window = std::make_unique<ui::RequestsWindow>(m_login->module());
    window->applyRequestFilter();
    return window;
}

ImportCommandTest::Opened ImportCommandTest::triggerAndClose(QAction* action, const std::function<void()>& whileOpen)
{
    Opened opened;
    // A timer of this call: when no window opens it must not fire later.
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        opened = {QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle()};
        if (whileOpen)
            whileOpen();
        modal->close();
    });
    timer.start(0);
    action->trigger();
    return opened;
}

void ImportCommandTest::onlyAdministratorsSeeTheImportAndNobodySeesTheExport()
{
    const struct {
        const char* user;
        bool importVisible;
    } cases[] = {{"admin", true}, {"zavotd", false}, {"vrach", false}};
    for (const auto& c : cases) {
        auto window = open(c.user);
        QAction* import = window->action(QStringLiteral("aImport"));
        QVERIFY2(import, c.user);
        QCOMPARE(import->text(), QStringLiteral("Загрузка"));
        QCOMPARE(import->isVisible(), c.importVisible);
        QAction* exportAction = window->action(QStringLiteral("aSprExp"));
        QVERIFY2(exportAction, c.user);
        QCOMPARE(exportAction->text(), QStringLiteral("Выгрузка справочников"));
        QVERIFY(!exportAction->isVisible());
        // Both live in the service menu.
        QMenu* service = nullptr;
        for (QAction* menu : window->menuBar()->actions()) {
            if (menu->text() == QStringLiteral("&Сервис"))
                service = menu->menu();
        }
        QVERIFY(service);
        QVERIFY(service->actions().contains(import));
        QVERIFY(service->actions().contains(exportAction));
        window.reset();
        m_login.reset();
    }
}

void ImportCommandTest::importOpensTheWindowAndTheListIsReadAgainAfterIt()
{
    auto window = open("admin");
    const int before = window->requestCount();
    const Opened opened = triggerAndClose(window->action(QStringLiteral("aImport")), [this] {
        // What a load brings shows once the window closes.
        requestseed::addRequest(m_login->module().database(),
                                {.id = 900, .name = QStringLiteral("Загруженная"), .ltype = 1, .user = QStringLiteral("admin")});
    });
    QCOMPARE(opened.className, QString::fromLatin1(ui::ImportWindow::staticMetaObject.className()));
    QCOMPARE(opened.title, QStringLiteral("Загрузка данных из файла"));
    QCOMPARE(window->requestCount(), before + 1);
}

void ImportCommandTest::exportOpensItsDialog()
{
    auto window = open("admin");
    QCOMPARE(triggerAndClose(window->action(QStringLiteral("aSprExp"))).className,
             QString::fromLatin1(ui::ReferenceExportDialog::staticMetaObject.className()));
}

void ImportCommandTest::doctorIsRefusedTheImport()
{
    auto window = open("vrach");
    m_login->prompts().clear();
    QVERIFY(triggerAndClose(window->action(QStringLiteral("aImport"))).className.isEmpty());
    QCOMPARE(m_login->prompts().last().text, QStringLiteral("Загрузку данных может делать только администратор!"));
}

QTEST_MAIN(ImportCommandTest)
#include "ImportCommandTest.moc"

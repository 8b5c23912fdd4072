// The whole road of a demand request in the demo institution, driven through the requests
// window as its users work: the doctor creates the request and chooses the reasons, the
// administrator copies it, forms the summary, attaches a letter and uploads it signed with a
// GOST certificate; the Department's stand-in accepts it, puts a visa and approves it with a
// changed quantity; the reference update brings the decisions into the list and the approved
// copy, and the history window lists them.

#include "SignatureTestSupport.h"

#include "core/IniFile.h"
#include "support/ScriptedPrompts.h"
#include "core/grid/CellStyle.h"
#include "core/grid/DatasetModel.h"
#include "db/Dataset.h"
#include "requests/RequestHistory.h"
#include "requests/RequestRow.h"
#include "support/DepartmentService.h"
#include "support/LoggedInModule.h"
#include "support/RequestSeed.h"
#include "support/ScriptedRequestDialogs.h"
#include "support/TestDatabase.h"
#include "ui/exchange/DepartmentExchangeBinding.h"
#include "ui/requests/LinesGrid.h"
#include "ui/requests/LinesView.h"
#include "ui/requests/AttachmentsDialog.h"
#include "ui/requests/RequestHistoryDialog.h"
#include "ui/requests/RequestsWindow.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridItemModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using requestseed::exec;
using requestseed::scalar;

namespace {

const QString kOwner = QStringLiteral("Петров Пётр Петрович");
const QString kVisa = QStringLiteral("согласована главным кардиологом");
const QString kDateReq = requestseed::kActualPeriod.toString(Qt::ISODate);
const QString kDateVer = requestseed::kActualVersion.toString(Qt::ISODate);

// A step of the road stops the test at its first failed check.
#define ROAD_STEP(call)                       \
    do {                                      \
        call;                                 \
        if (QTest::currentTestFailed())       \
            return;                           \
    } while (false)

// Answers the modal dialog of type `Dialog` that the next command opens.
template <class Dialog>
void whenShown(std::function<void(Dialog&)> answer)
{
    QTimer::singleShot(0, [answer = std::move(answer)] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
            answer(*dialog);
    });
}

// The warnings and errors the user was shown.
QStringList problems(const testsupport::ScriptedPrompts& prompts)
{
    QStringList texts;
    for (const auto& entry : prompts.entries()) {
        if (entry.icon == core::PromptIcon::Warning || entry.icon == core::PromptIcon::Error)
            texts << entry.text;
    }
    return texts;
}

int columnOf(const ui::DataGrid& grid, const QString& field)
{
    return grid.gridModel().columnOfField(field);
}

// The texts of one column of a table view, found by its title.
QStringList columnTexts(const QAbstractItemModel& model, const QString& title)
{
    int column = 0;
    while (column < model.columnCount() && model.headerData(column, Qt::Horizontal).toString() != title)
        ++column;
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}

// Quantities of a request's non-zero lines, "REQID=KO" in medicine order.
QStringList quantities(db::Database& database, qint64 requestId)
{
    db::Statement statement(database, QStringLiteral(
        "select REQID, KO from REQUEST_LS where REQUESTID=:ID and coalesce(KO, 0)<>0 order by REQID"));
    statement.bind(QStringLiteral("ID"), requestId);
    const db::Dataset lines = statement.open();
    QStringList result;
    for (int row = 0; row < lines.rowCount(); ++row)
        result << lines.value(row, 0).toString() + u'=' + QString::number(lines.value(row, 1).toDouble());
    return result;
}

// The Department-approved copies of the actual federal version.
QVector<qint64> approvedCopies(db::Database& database)
{
    db::Statement statement(database, QStringLiteral(
        "select ID from REQUEST where COMMON='+' and DEPCHANGED is not null and TS_SEND is null and DATE_REQ=:DR "
        "and DATE_VER=:DV and LTYPE=1 order by ID"));
    statement.bind({{QStringLiteral("DR"), requestseed::kActualPeriod}, {QStringLiteral("DV"), requestseed::kActualVersion}});
    const db::Dataset rows = statement.open();
    QVector<qint64> ids;
    for (int row = 0; row < rows.rowCount(); ++row)
        ids << rows.value(row, 0).toLongLong();
    return ids;
}

}  // namespace

class RequestRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void theRequestGoesFromTheDoctorToTheApprovedCopy();

private:
    // One user's run of the program with the requests window bound to the stand-in.
    struct Session {
        std::unique_ptr<testsupport::LoggedInModule> login;
        std::unique_ptr<ui::RequestsWindow> window;
        ScriptedRequestDialogs* dialogs = nullptr;
        testsupport::ScriptedPrompts& prompts() { return login->prompts(); }
        db::Database& database() { return login->module().database(); }
    };
    void open(Session& session, const QString& user, const std::function<void(const QString&)>& beforeWindow = {});
    // Runs a command of the window; the user must see no warning or error.
    static void run(Session& session, const char* action);
    // Runs a command that asks for the source and the request's values, answered with the
    // federal source and the values offered; returns the request selected after it.
    static std::optional<requests::RequestRow> runForFederalSource(Session& session, const char* action);

    void doctorCreatesTheRequestAndChoosesReasons();
    void chooseReason(Session& session, int reqId, int item);
    void administratorCopiesTheRequest(Session& session);
    void administratorFormsTheSummary(Session& session);
    void administratorAttachesALetter(Session& session);
    void administratorUploadsSigned(Session& session);
    void departmentDecides(Session& session);
    void updateBringsTheDecisions(Session& session);
    void administratorLoadsTheApprovalAgain(Session& session);
    void historyListsTheRoad(Session& session);
    void doctorSeesTheApproval();
    QJsonObject received() const;
    void department(QStringList command) const;

    QTemporaryDir m_temp;
    std::unique_ptr<testsupport::DepartmentService> m_service;
    std::unique_ptr<testsupport::TestDatabase> m_db;
    qint64 m_doctorRequest = 0;
    qint64 m_copy = 0;
    qint64 m_summary = 0;
    qsizetype m_historyLines = 0;
    QString m_certificates;
};

void RequestRoadTest::initTestCase()
{
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_temp.path()));  // the documents and attachments go there
    // The stand-in starts first: an embedded database's lock would pass on to its process.
    m_service = std::make_unique<testsupport::DepartmentService>();
    m_db = std::make_unique<testsupport::TestDatabase>(testsupport::TestDatabase::Kind::Demo);
    db::Database& database = m_db->database();
    exec(database, QStringLiteral("update SPARAMS set FVALUE=:URL where FIDENT='Stavrel-ServiceAdress'"),
         {{QStringLiteral("URL"), m_service->url()}});
    exec(database, QStringLiteral("update SP_USER set PASSW='p'"));
    // The doctor starts the year without a request of his own; the register was sent already.
    exec(database, QStringLiteral("delete from REQUEST_LS where REQUESTID in (select ID from REQUEST where "
                                  "USERID='vrach' and DATE_REQ=:DR)"),
         {{QStringLiteral("DR"), requestseed::kActualPeriod}});
    exec(database, QStringLiteral("delete from REQUEST where USERID='vrach' and DATE_REQ=:DR"),
         {{QStringLiteral("DR"), requestseed::kActualPeriod}});
    exec(database, QStringLiteral("update WREG_LS set STATUS=2"));
    m_certificates = m_temp.filePath(QStringLiteral("certs/MY"));
    QDir().mkpath(m_certificates);
}

void RequestRoadTest::open(Session& session, const QString& user, const std::function<void(const QString&)>& beforeWindow)
{
    session.login = std::make_unique<testsupport::LoggedInModule>(m_db->path(), user, QStringLiteral("p"));
    if (beforeWindow)
        beforeWindow(session.login->folder() + QStringLiteral("/Parvenox.ini"));
    session.window = std::make_unique<ui::RequestsWindow>(session.login->module());
    session.window->setTextLinesViewer([](const QString&, const QString&, const QStringList&) {});
    auto dialogs = std::make_unique<ScriptedRequestDialogs>();
    session.dialogs = dialogs.get();
    session.window->setRequestDialogs(std::move(dialogs));
    ui::bindDepartmentExchange(*session.window);
    QVERIFY(session.window->startUp());
    session.window->show();
    QVERIFY2(problems(session.prompts()).isEmpty(), qPrintable(problems(session.prompts()).join(u'|')));
}

void RequestRoadTest::run(Session& session, const char* action)
{
    session.window->action(QString::fromLatin1(action))->trigger();
    QVERIFY2(problems(session.prompts()).isEmpty(), qPrintable(problems(session.prompts()).join(u'|')));
}

std::optional<requests::RequestRow> RequestRoadTest::runForFederalSource(Session& session, const char* action)
{
    session.dialogs->answerSource(1);
    session.dialogs->confirmRequest();
    run(session, action);
    const std::optional<requests::RequestRow> selected = session.window->currentRequest();
    if (!selected)
        QTest::qFail("no request is selected after the command", __FILE__, __LINE__);
    return selected;
}

void RequestRoadTest::theRequestGoesFromTheDoctorToTheApprovedCopy()
{
    ROAD_STEP(doctorCreatesTheRequestAndChoosesReasons());

    {
        Session admin;
        ROAD_STEP(open(admin, QStringLiteral("admin"), [this](const QString& settingsFile) {
            core::writeIniValue(settingsFile, QStringLiteral("MY"), m_certificates, QStringLiteral("Certificates"));
        }));
        ROAD_STEP(administratorCopiesTheRequest(admin));
        ROAD_STEP(administratorFormsTheSummary(admin));
        ROAD_STEP(administratorAttachesALetter(admin));
        ROAD_STEP(administratorUploadsSigned(admin));
        ROAD_STEP(departmentDecides(admin));
        ROAD_STEP(updateBringsTheDecisions(admin));
        ROAD_STEP(administratorLoadsTheApprovalAgain(admin));
        ROAD_STEP(historyListsTheRoad(admin));
        QVERIFY(admin.prompts().allAnswersUsed());
    }
    ROAD_STEP(doctorSeesTheApproval());
}

// The doctor's next start: his update finds nothing new to write, his request shows approved
// with the visa and keeps its reasons.
void RequestRoadTest::doctorSeesTheApproval()
{
    Session doctor;
    ROAD_STEP(open(doctor, QStringLiteral("vrach")));
    QCOMPARE(requests::RequestHistory(doctor.database(), m_summary).open().rowCount(), m_historyLines);
    ui::RequestsWindow& window = *doctor.window;
    QVERIFY(window.selectRequest(m_doctorRequest));
    QVERIFY(window.currentRequest()->isApproved());
    const ui::DataGrid& grid = window.requestGrid();
    const int row = grid.gridModel().findRow(QStringLiteral("ID"), m_doctorRequest);
    QCOMPARE(grid.gridModel().cellStyle(row, columnOf(grid, QStringLiteral("NAME"))).foreground, core::grid::colors::green);
    QCOMPARE(grid.gridModel().cellText(row, columnOf(grid, QStringLiteral("VISA2"))), kVisa);

    window.reloadLines();
    ui::LinesGrid& lines = *window.linesView().linesGrid;
    const int line = lines.gridModel().findRow(QStringLiteral("REQID"), 1);
    QVERIFY(line >= 0);
    lines.setCurrentIndex(lines.gridModel().index(line, columnOf(lines, QStringLiteral("REASON"))));
    lines.setFocus();
    QTest::keyClick(&lines, Qt::Key_F2);
    QVERIFY(!lines.isEditing());
    QCOMPARE(doctor.prompts().last().text,
             QStringLiteral("Эту заявку редактировать нельзя, так как она уже была утверждена Департаментом!"));
}

// "Новая заявка" of the federal source: every medicine of the allowed list, without quantities.
// Quantities come from the register fill, which is not in the window: they are written here as
// it writes them; the reasons are chosen in the lines grid.
void RequestRoadTest::doctorCreatesTheRequestAndChoosesReasons()
{
    Session doctor;
    ROAD_STEP(open(doctor, QStringLiteral("vrach")));
    ui::RequestsWindow& window = *doctor.window;
    std::optional<requests::RequestRow> created;
    ROAD_STEP(created = runForFederalSource(doctor, "aNew"));
    QCOMPARE(created->userId, QStringLiteral("vrach"));
    QVERIFY(!created->isSummary());
    QCOMPARE(created->dateReq, requestseed::kActualPeriod);
    QCOMPARE(created->dateVer, requestseed::kActualVersion);
    m_doctorRequest = created->id;
    const int listed = scalar(doctor.database(), QStringLiteral(
        "select count(*) from REQLIST where DATE_REQ=:DR and DATE_VER=:DV and LTYPE=1 and DEL='-'"),
        {{QStringLiteral("DR"), requestseed::kActualPeriod}, {QStringLiteral("DV"), requestseed::kActualVersion}}).toInt();
    QVERIFY(listed > 4);
    QTRY_COMPARE(window.linesView().lineCount(), listed);

    for (const auto& [reqId, ko] : {std::pair{1, QStringLiteral("10")}, std::pair{4, QStringLiteral("2.5")}})
        exec(doctor.database(), QStringLiteral("update REQUEST_LS set KO=:KO where REQUESTID=:ID and REQID=:REQID"),
             {{QStringLiteral("KO"), ko}, {QStringLiteral("ID"), m_doctorRequest}, {QStringLiteral("REQID"), reqId}});
    window.reloadLines();
    ROAD_STEP(chooseReason(doctor, 1, 0));
    ROAD_STEP(chooseReason(doctor, 4, 1));
    QCOMPARE(quantities(doctor.database(), m_doctorRequest), (QStringList{QStringLiteral("1=10"), QStringLiteral("4=2.5")}));
    QVERIFY(doctor.prompts().allAnswersUsed());
}

// Picks item `item` of the reason list in the line of the medicine, as the user does with F2.
void RequestRoadTest::chooseReason(Session& session, int reqId, int item)
{
    ui::LinesGrid& grid = *session.window->linesView().linesGrid;
    const int row = grid.gridModel().findRow(QStringLiteral("REQID"), reqId);
    QVERIFY(row >= 0);
    const QModelIndex reason = grid.gridModel().index(row, columnOf(grid, QStringLiteral("REASON")));
    grid.setCurrentIndex(reason);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F2);
    QVERIFY(grid.isEditing());
    auto* editor = grid.findChild<QComboBox*>(QStringLiteral("gridLookupEditor"));
    QVERIFY(editor);
    QVERIFY(editor->count() > item);
    const QString chosen = editor->itemText(item);
    editor->setCurrentIndex(item);
    emit editor->activated(item);
    QVERIFY(!grid.isEditing());
    // The closed editor goes as the event loop goes on, before the user opens the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(grid.gridModel().cellText(row, reason.column()), chosen);
    const QString stored = scalar(session.database(), QStringLiteral(
        "select R.NAME from REQUEST_LS L join SP_REQREASON R on R.ID=L.REASON where L.REQUESTID=:ID and L.REQID=:REQID"),
        {{QStringLiteral("ID"), m_doctorRequest}, {QStringLiteral("REQID"), reqId}}).toString();
    QCOMPARE(stored, chosen);
}

// "Создать заявку из старой" on the doctor's request: the administrator's own request of the
// same version with the doctor's quantities and reasons.
void RequestRoadTest::administratorCopiesTheRequest(Session& session)
{
    ui::RequestsWindow& window = *session.window;
    QVERIFY(window.selectRequest(m_doctorRequest));
    session.dialogs->confirmRequest();
    ROAD_STEP(run(session, "aCopy"));
    const std::optional<requests::RequestRow> copy = window.currentRequest();
    QVERIFY(copy.has_value());
    QVERIFY(copy->id != m_doctorRequest);
    QCOMPARE(copy->userId, QStringLiteral("admin"));
    QCOMPARE(copy->ltype, QStringLiteral("1"));
    m_copy = copy->id;
    QCOMPARE(quantities(session.database(), m_copy), quantities(session.database(), m_doctorRequest));
    const auto lineCount = [&](qint64 id) {
        return scalar(session.database(), QStringLiteral("select count(*) from REQUEST_LS where REQUESTID=:ID"),
                      {{QStringLiteral("ID"), id}}).toInt();
    };
    QCOMPARE(lineCount(m_copy), lineCount(m_doctorRequest));
    QCOMPARE(scalar(session.database(), QStringLiteral(
                 "select count(*) from REQUEST_LS C join REQUEST_LS D on D.REQID=C.REQID and D.REQUESTID=:DOCTOR "
                 "where C.REQUESTID=:COPY and C.REASON is distinct from D.REASON"),
                 {{QStringLiteral("DOCTOR"), m_doctorRequest}, {QStringLiteral("COPY"), m_copy}}).toInt(),
             0);
}

// "Итоговая заявка по ЛПУ": the doctor's and the administrator's quantities summed.
void RequestRoadTest::administratorFormsTheSummary(Session& session)
{
    std::optional<requests::RequestRow> summary;
    ROAD_STEP(summary = runForFederalSource(session, "aCommon"));
    QVERIFY(summary->isSummary());
    QCOMPARE(summary->name, QStringLiteral("Итоговая 01.12 2027 год"));
    m_summary = summary->id;
    QCOMPARE(quantities(session.database(), m_summary), (QStringList{QStringLiteral("1=20"), QStringLiteral("4=5")}));
    QVERIFY(scalar(session.database(), QStringLiteral(
                "select count(*) from REQUEST_LS where REQUESTID=:ID and coalesce(KO, 0)<>0 and REASON is null"),
                {{QStringLiteral("ID"), m_summary}}).toInt() == 0);
}

// "Прикреплённые файлы" of the summary: a letter added and stored with "ОК".
void RequestRoadTest::administratorAttachesALetter(Session& session)
{
    ui::RequestsWindow& window = *session.window;
    const QString letter = m_temp.filePath(QStringLiteral("письмо.txt"));
    QFile file(letter);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("covering letter");
    file.close();
    window.reloadLines();
    QVERIFY(window.action(QStringLiteral("aAttach"))->isEnabled());
    bool offered = false;
    whenShown<ui::AttachmentsDialog>([&](ui::AttachmentsDialog& dialog) {
        offered = dialog.okButton->isEnabled() && dialog.addButton->isEnabled();
        dialog.addFiles({letter});
        dialog.okButton->click();
    });
    ROAD_STEP(run(session, "aAttach"));
    QVERIFY(offered);
    QCOMPARE(window.currentRequest()->id, m_summary);
    QVERIFY(window.currentRequest()->hasFiles);
    QCOMPARE(scalar(session.database(), QStringLiteral(
                 "select count(*) from REQFILES where DATE_REQ=:DR and DATE_VER=:DV and LTYPE=1 and FTYPE=0 and "
                 "DEL<>'+' and COMMENT is null"),
                 {{QStringLiteral("DR"), requestseed::kActualPeriod}, {QStringLiteral("DV"), requestseed::kActualVersion}})
                 .toInt(),
             1);
}

// "Выгрузить заявку в Департамент" with the only certificate of the store, a GOST one.
void RequestRoadTest::administratorUploadsSigned(Session& session)
{
    ui::RequestsWindow& window = *session.window;
    signaturetest::makeCertificate(m_certificates, kOwner, signaturetest::KeyAlgorithm::Gost2012_256);
    QVERIFY(window.action(QStringLiteral("aUpload"))->isEnabled());
    session.prompts().answerLine(1);  // the certificate choice: the only one of the store
    ROAD_STEP(run(session, "aUpload"));
    QCOMPARE(session.prompts().last().text, QStringLiteral("Выгрузка заявки в Департамент закончена успешно\r\n(подписано ЭП ")
                                                + kOwner + QStringLiteral(")."));
    QCOMPARE(window.currentRequest()->id, m_summary);
    QVERIFY(window.currentRequest()->isSent());
    // Every request of the version is sent with the summary.
    QCOMPARE(scalar(session.database(), QStringLiteral("select count(*) from REQUEST where ID in (:A, :B, :C) and TS_SEND is not null"),
                    {{QStringLiteral("A"), m_doctorRequest}, {QStringLiteral("B"), m_copy}, {QStringLiteral("C"), m_summary}})
                 .toInt(),
             3);

    const QJsonArray uploads = received().value(QStringLiteral("uploads")).toArray();
    QCOMPARE(uploads.size(), 1);
    const QJsonObject upload = uploads.at(0).toObject();
    QCOMPARE(upload.value(QStringLiteral("result")).toString(), QStringLiteral("OK"));
    QStringList sent;
    for (const QJsonValue line : upload.value(QStringLiteral("lines")).toArray()) {
        const QJsonObject l = line.toObject();
        if (l.value(QStringLiteral("ko")).toString() != QLatin1String("0"))
            sent << l.value(QStringLiteral("reqid")).toString() + u'=' + l.value(QStringLiteral("ko")).toString();
    }
    QCOMPARE(sent, (QStringList{QStringLiteral("1=20"), QStringLiteral("4=5")}));
    const QJsonArray files = upload.value(QStringLiteral("files")).toArray();
    QCOMPARE(files.size(), 2);  // the letter's archive, then the signature
    QVERIFY(!files.at(0).toObject().value(QStringLiteral("file_base64")).toString().isEmpty());
    const QByteArray signature =
        QByteArray::fromBase64(files.at(1).toObject().value(QStringLiteral("sign_base64")).toString().toLatin1());
    const signaturetest::OpenSslVerdict verdict = signaturetest::verifyWithOpenSsl(signature, "1=20#13#104=5", true);
    QVERIFY2(verdict.exitCode == 0, qPrintable(verdict.output));
}

// The Department's operator, in the seconds after the upload: accepted, the cardiologist's visa,
// approved with 12 packs of medicine 1 instead of 20. The history lists by time, and the
// Department's times have whole seconds: the acceptance takes the first whole second after the
// upload's journal line, the approval the next one, and the update, whose visa line gets the time
// it runs at, waits only until that second has passed.
void RequestRoadTest::departmentDecides(Session& session)
{
    const QDateTime uploaded =
        scalar(session.database(), QStringLiteral("select max(TS) from JOURNAL where OBJ='REQUEST' and OBJID=:ID"),
               {{QStringLiteral("ID"), QString::number(m_summary)}})
            .toDateTime();
    QVERIFY(uploaded.isValid());
    const QDateTime accepted = uploaded.addMSecs(1000 - uploaded.time().msec());
    const QDateTime approved = accepted.addSecs(1);
    const auto at = [](const QDateTime& moment) { return moment.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")); };
    department({QStringLiteral("accept"), QStringLiteral("--at"), at(accepted)});
    department({QStringLiteral("visa"), QStringLiteral("--kind"), QStringLiteral("2"), QStringLiteral("--text"), kVisa});
    department({QStringLiteral("approve"), QStringLiteral("--ko"), QStringLiteral("1=12"), QStringLiteral("--at"), at(approved)});
    while (QDateTime::currentDateTime() <= approved)
        QTest::qWait(20);
    const QJsonArray requests = received().value(QStringLiteral("requests")).toArray();
    QStringList states;
    for (const QJsonValue request : requests) {
        const QJsonObject r = request.toObject();
        if (r.value(QStringLiteral("date_req")).toString() == kDateReq && r.value(QStringLiteral("date_ver")).toString() == kDateVer
            && r.value(QStringLiteral("ltype")).toVariant().toString() == QLatin1String("1"))
            states << r.value(QStringLiteral("state")).toString();
    }
    QCOMPARE(states, QStringList{QStringLiteral("approved")});
}

// "&Обновить справочники": the summary shows approved, with the visa, and the approved copy
// holds the Department's quantities.
void RequestRoadTest::updateBringsTheDecisions(Session& session)
{
    ui::RequestsWindow& window = *session.window;
    session.prompts().clear();
    ROAD_STEP(run(session, "aLoadSprav"));
    QVERIFY(session.prompts().texts().contains(QStringLiteral("Обновление справочников программы через интранет закончено.")));

    const ui::DataGrid& grid = window.requestGrid();
    const core::grid::DatasetModel& model = grid.gridModel();
    const int row = model.findRow(QStringLiteral("ID"), m_summary);
    QVERIFY(row >= 0);
    QVERIFY(model.cellValue(row, columnOf(grid, QStringLiteral("ACCEPTDATE"))).isValid());
    QVERIFY(model.cellValue(row, columnOf(grid, QStringLiteral("DEPCHANGED"))).isValid());
    QCOMPARE(model.cellStyle(row, columnOf(grid, QStringLiteral("NAME"))).foreground, core::grid::colors::green);
    const int visa = columnOf(grid, QStringLiteral("VISA2"));
    QVERIFY(visa > 0);
    QCOMPARE(model.cellText(row, visa), kVisa);
    QCOMPARE(model.cellStyle(row, visa).foreground, core::grid::colors::green);

    const QVector<qint64> copies = approvedCopies(session.database());
    QCOMPARE(copies.size(), 1);
    const qint64 copy = copies[0];
    QCOMPARE(quantities(session.database(), copy), (QStringList{QStringLiteral("1=12"), QStringLiteral("4=5")}));
    QVERIFY(window.selectRequest(copy));
    QVERIFY(window.currentRequest()->isApprovedCopy());
    QCOMPARE(window.currentRequest()->name, QStringLiteral("Утверждённая 01.12 2027 год"));
    window.reloadLines();
    const ui::LinesGrid& lines = *window.linesView().linesGrid;
    const int line = lines.gridModel().findRow(QStringLiteral("REQID"), 1);
    QVERIFY(line >= 0);
    QCOMPARE(lines.gridModel().cellValue(line, columnOf(lines, QStringLiteral("KO"))).toDouble(), 12.0);

    // The next update finds nothing new: the copy stays, the history gets no second lines.
    ROAD_STEP(run(session, "aLoadSprav"));
    QCOMPARE(approvedCopies(session.database()), copies);
}

// "Загрузить утвержденную заявку" for the actual federal version: the copy is replaced after
// the question, under the manual load's name, with the same quantities and no journal line; the
// update after it does not load the approval once more.
void RequestRoadTest::administratorLoadsTheApprovalAgain(Session& session)
{
    ui::RequestsWindow& window = *session.window;
    QVERIFY(window.action(QStringLiteral("aLoadAccepted"))->isEnabled());
    session.prompts().clear();
    session.prompts().answerDate(requestseed::kActualVersion);
    session.dialogs->answerSource(1);
    session.dialogs->confirmRequest();
    session.prompts().answer(core::PromptButton::Yes);
    ROAD_STEP(run(session, "aLoadAccepted"));
    QCOMPARE(session.prompts().last().text, QStringLiteral("Такая заявка уже загружена.\r\nОбновить существующую утвержденную заявку?"));
    const QVector<qint64> copies = approvedCopies(session.database());
    QCOMPARE(copies.size(), 1);
    QCOMPARE(window.currentRequest()->id, copies[0]);
    QCOMPARE(window.currentRequest()->name, QStringLiteral("Утвержденная 01.12 2027 год"));
    QCOMPARE(quantities(session.database(), copies[0]), (QStringList{QStringLiteral("1=12"), QStringLiteral("4=5")}));

    ROAD_STEP(run(session, "aLoadSprav"));
    QCOMPARE(approvedCopies(session.database()), copies);
}

// "История изменений" of the summary: created, uploaded with the certificate's owner, accepted
// and approved at the Department's times, then the visa the update brought (the journal names
// the visa by its kind, whose name starts with "Виза" itself).
void RequestRoadTest::historyListsTheRoad(Session& session)
{
    ui::RequestsWindow& window = *session.window;
    QVERIFY(window.selectRequest(m_summary));
    window.reloadLines();
    QVERIFY(window.action(QStringLiteral("aJournal"))->isEnabled());
    QStringList notes;
    QStringList users;
    whenShown<ui::RequestHistoryDialog>([&](ui::RequestHistoryDialog& history) {
        notes = columnTexts(*history.historyGrid->model(), QStringLiteral("Примечание"));
        users = columnTexts(*history.historyGrid->model(), QStringLiteral("Имя пользователя"));
        history.closeButton->click();
    });
    ROAD_STEP(run(session, "aJournal"));
    const QStringList expected{QStringLiteral("Добавление итоговой заявки"),
                               QStringLiteral("Итоговая заявка выгружена в Департамент с ЭП ") + kOwner,
                               QStringLiteral("Заявка принята к рассмотрению"), QStringLiteral("Заявка утверждена"),
                               QStringLiteral("Виза Виза главного кардиолога:") + kVisa};
    QVERIFY2(notes == expected, qPrintable(notes.join(u'|')));
    QCOMPARE(users, QStringList(expected.size(), QStringLiteral("admin")));
    m_historyLines = requests::RequestHistory(session.database(), m_summary).open().rowCount();
    QCOMPARE(m_historyLines, expected.size());
}

QJsonObject RequestRoadTest::received() const
{
    return QJsonDocument::fromJson(m_service->operate({QStringLiteral("received")}).toUtf8()).object();
}

void RequestRoadTest::department(QStringList command) const
{
    const QString name = command.takeFirst();
    command = QStringList{name, QStringLiteral("--ltype"), QStringLiteral("1"), QStringLiteral("--date-req"), kDateReq,
                          QStringLiteral("--date-ver"), kDateVer} + command;
    m_service->operate(command);
}

QTEST_MAIN(RequestRoadTest)
#include "RequestRoadTest.moc"

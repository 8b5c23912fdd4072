#include "ExchangeFixture.h"

#include "core/IniFile.h"
#include "exchange/HttpTransport.h"
#include "exchange/SoapEnvelope.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

ExchangeFixture::ExchangeFixture()
{
    m_paths.executableDir = m_dir.path();
    m_paths.settingsFile = m_dir.filePath(QStringLiteral("Parvenox.ini"));
    // The sibling settings and default database paths lie inside the temporary directory, so
    // nothing outside it is read.
    m_paths.siblingSettingsFile = m_dir.filePath(QStringLiteral("QUENDAL.INI"));
    m_paths.siblingDefaultDatabase = m_dir.filePath(QStringLiteral("QUENDAL.GDB"));
    core::writeIniValue(m_paths.settingsFile, core::DataModule::kDataBasePathKey, m_db.path());
    m_registry = std::make_unique<core::UserRegistry>(m_dir.filePath(QStringLiteral("registry.ini")));
    db::Statement address(m_db.database(), QStringLiteral("update SPARAMS set FVALUE=:URL where FIDENT='Stavrel-ServiceAdress'"));
    address.setText(QStringLiteral("URL"), m_service.url()).execute();
    // Commits but keeps the transaction open, so later statements on this connection go on
    // working.
    m_db.database().transaction().commitRetaining();
}

ExchangeFixture::~ExchangeFixture()
{
    // The exchange is released first because it was built on the module. The module is marked as
    // terminating before it is destroyed.
    m_exchange.reset();
    if (m_module)
        m_module->setTerminating(true);
    m_module.reset();
}

core::DataModule& ExchangeFixture::module()
{
    if (!m_module) {
        m_module = std::make_unique<core::DataModule>(m_prompts, m_dialogs, m_paths, *m_registry, m_referenceFiles);
        // A no-op exit hook keeps a termination request from ending the test process; the check
        // below turns it into an exception instead.
        m_module->setExitProcess([] {});
        m_module->open({QStringLiteral("parvenox")});
        if (!m_module->database().isConnected() || m_module->terminationRequested())
            throw std::runtime_error("the program did not start on the demo database");
        // Prompts from start-up are dropped, so tests count only their own.
        m_prompts.clear();
    }
    return *m_module;
}

exchange::DepartmentExchange& ExchangeFixture::exchange()
{
    if (!m_exchange)
        m_exchange = std::make_unique<exchange::DepartmentExchange>(module(), m_prompts);
    return *m_exchange;
}

void ExchangeFixture::exec(const QString& sql, db::Statement::Bindings bindings)
{
    db::Statement statement(database(), sql);
    statement.bind(bindings);
    statement.execute();
    database().transaction().commitRetaining();
}

QVariant ExchangeFixture::scalar(const QString& sql, db::Statement::Bindings bindings)
{
    db::Statement statement(database(), sql);
    statement.bind(bindings);
    return statement.scalar();
}

db::Dataset ExchangeFixture::rows(const QString& sql, db::Statement::Bindings bindings)
{
    db::Statement statement(database(), sql);
    statement.bind(bindings);
    return statement.open();
}

void ExchangeFixture::setSetting(const QString& key, const QString& value)
{
    exec(QStringLiteral("update or insert into SPARAMS (FIDENT, FVALUE) values (:K, :V) matching (FIDENT)"),
         {{QStringLiteral("K"), key}, {QStringLiteral("V"), value}});
    // Also updates the module's in-memory settings, which would otherwise keep the old value.
    module().settings().setValue(key, value);
}

void ExchangeFixture::publish(const QByteArray& json)
{
    const QString path = m_dir.filePath(QStringLiteral("publish.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json);
    file.close();
    m_service.operate({QStringLiteral("publish"), path});
}

QStringList ExchangeFixture::envelopes(const QString& method) const
{
    const QString output = m_service.operate({QStringLiteral("calls"), QStringLiteral("--method"), method});
    QStringList result;
    for (const QJsonValue call : QJsonDocument::fromJson(output.toUtf8()).object().value(QStringLiteral("calls")).toArray())
        result << call.toObject().value(QStringLiteral("envelope")).toString();
    return result;
}

// Prepending in reverse gives "command --ltype L --date-req P --date-ver V" followed by the
// caller's options. For example, approve with --ko 1=7 applies to the actual period and version.
void ExchangeFixture::decide(const QString& command, QStringList options, const QString& ltype)
{
    options.prepend(actualVersion().toString(Qt::ISODate));
    options.prepend(QStringLiteral("--date-ver"));
    options.prepend(actualPeriod().toString(Qt::ISODate));
    options.prepend(QStringLiteral("--date-req"));
    options.prepend(ltype);
    options.prepend(QStringLiteral("--ltype"));
    options.prepend(command);
    m_service.operate(options);
}

qint64 ExchangeFixture::sendSummary(const QVector<QPair<int, QString>>& lines, const QString& ltype)
{
    QString body = QStringLiteral("<m:LPU_ID>%1</m:LPU_ID><m:Password>demo-pass</m:Password>"
                                  "<m:Date_Req>%2</m:Date_Req><m:Date_Ver>%3</m:Date_Ver><m:LType>%4</m:LType>"
                                  "<m:ReqFiles></m:ReqFiles><m:Req>")
                       .arg(QLatin1String(kLpu), actualPeriod().toString(Qt::ISODate), actualVersion().toString(Qt::ISODate), ltype);
    // Each line becomes a nested Req element inside the outer Req with reason 1 and the actual
    // version as its date. For example, {1, "10"} becomes ReqID 1 with KO 10.
    for (const auto& [reqId, ko] : lines)
        body += QStringLiteral("<m:Req><m:ReqID>%1</m:ReqID><m:KO>%2</m:KO><m:Reason>1</m:Reason><m:DATE_ADD>%3</m:DATE_ADD></m:Req>")
                    .arg(reqId)
                    .arg(ko, actualVersion().toString(Qt::ISODate));
    body += QStringLiteral("</m:Req>");
    const QString envelope = QStringLiteral(
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
        "<m:SendReq xmlns:m=\"%1\">%2</m:SendReq></SOAP-ENV:Body></SOAP-ENV:Envelope>")
                                 .arg(exchange::kServiceNamespace, body);
    exchange::HttpTransport transport;
    transport.setSettings({m_service.url(), {}, {}, {}, 10000});
    const QString answer = transport.post(exchange::soapAction(QStringLiteral("SendReq")), envelope);
    EXPECT_TRUE(answer.contains(QStringLiteral(">OK<"))) << answer.toStdString();

    QVector<QPair<int, QVariant>> stored;
    for (const auto& [reqId, ko] : lines)
        stored.append({reqId, ko});
    // Mirrors the sent summary locally as a summary request (+) and a department request (-) with
    // the same lines.
    const qint64 summary = addRequest(QStringLiteral("+"), stored, actualPeriod(), actualVersion(), ltype);
    addRequest(QStringLiteral("-"), stored, actualPeriod(), actualVersion(), ltype);
    // Marks every request of this period, version and source as sent, which keeps them out of
    // approvedCopies.
    exec(QStringLiteral("update REQUEST set TS_SEND=current_timestamp where DATE_REQ=:DR and DATE_VER=:DV and LTYPE=:LT"),
         {{QStringLiteral("DR"), actualPeriod()}, {QStringLiteral("DV"), actualVersion()}, {QStringLiteral("LT"), ltype}});
    return summary;
}

qint64 ExchangeFixture::addRequest(const QString& common, const QVector<QPair<int, QVariant>>& lines, const QDate& period,
                                   const QDate& version, const QString& ltype)
{
    // The next ID is one more than the largest, or 1 on an empty table.
    const qint64 id = scalar(QStringLiteral("select coalesce(max(ID), 0) + 1 from REQUEST")).toLongLong();
    exec(QStringLiteral("insert into REQUEST (ID, NAME, DATE_REQ, DATE_VER, LTYPE, USERID, COMMON, LPU) "
                        "values (:ID, :NAME, :DR, :DV, :LT, 'admin', :COMMON, :LPU)"),
         {{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), QStringLiteral("Заявка %1").arg(id)},
          {QStringLiteral("DR"), period}, {QStringLiteral("DV"), version}, {QStringLiteral("LT"), ltype},
          {QStringLiteral("COMMON"), common}, {QStringLiteral("LPU"), QString::fromLatin1(kLpu)}});
    for (const auto& [reqId, ko] : lines)
        exec(QStringLiteral("insert into REQUEST_LS (REQUESTID, REQID, KO, REASON) values (:ID, :REQID, :KO, 1)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("REQID"), reqId}, {QStringLiteral("KO"), ko}});
    return id;
}

QVector<qint64> ExchangeFixture::approvedCopies()
{
    // An approved copy is a summary request that carries a Department moment, has never been sent,
    // and belongs to the actual period and version.
    const db::Dataset copies = rows(QStringLiteral(
        "select ID from REQUEST where COMMON='+' and DEPCHANGED is not null and TS_SEND is null and DATE_REQ=:DR and DATE_VER=:DV"),
                                    {{QStringLiteral("DR"), actualPeriod()}, {QStringLiteral("DV"), actualVersion()}});
    QVector<qint64> ids;
    for (int row = 0; row < copies.rowCount(); ++row)
        ids << copies.value(row, 0).toLongLong();
    return ids;
}

int ExchangeFixture::journalCount(const QString& oper, qint64 objectId)
{
    // OBJID is compared as text, so the ID is passed as a string.
    return scalar(QStringLiteral("select count(*) from JOURNAL where OPER=:OPER and OBJ='REQUEST' and OBJID=:ID"),
                  {{QStringLiteral("OPER"), oper}, {QStringLiteral("ID"), QString::number(objectId)}})
        .toInt();
}

QStringList ExchangeFixture::warnings() const
{
    QStringList texts;
    for (const auto& entry : m_prompts.entries()) {
        // Only warning and error prompts count; questions and information are skipped.
        if (entry.icon == core::PromptIcon::Warning || entry.icon == core::PromptIcon::Error)
            texts << entry.text;
    }
    return texts;
}

QString updateFailure(const QString& step, const QString& message)
{
    // Builds the expected message for a failed step, with the step name and the service's message
    // separated by CR LF.
    return QStringLiteral("Ошибка при обращении к веб-сервису:") + step + QStringLiteral("\r\n") + message;
}

QString structureError(const QString& missing)
{
    return QStringLiteral("Неправильная структура ответа от сервиса\r\n(") + missing + QStringLiteral(")!");
}

QJsonArray demoSection(const QString& section)
{
    QFile file(QStringLiteral(PARVENOX_DEPARTMENT_DEMO));
    // An unreadable demo file gives an empty array, as does a missing section.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(section).toArray();
}

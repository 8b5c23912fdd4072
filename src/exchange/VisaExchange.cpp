/*
 * Brings a request version's specialist visas in line with the service. run fetches the
 * GetReqFiles records first, then marks every stored visa of the version (ftype above 1, not
 * rejected) deleted. It then passes each record to applyVisa, which revives the deleted row of
 * that kind or inserts a new one, and journals any visa that is new or has changed text. The work
 * is committed with commitRetaining only at the end of run, so a record that fails its checks
 * throws before anything is committed here.
 */
#include "exchange/VisaExchange.h"

#include "core/Journal.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "exchange/ExchangeProgress.h"
#include "exchange/RequestVersion.h"
#include "exchange/ServiceCall.h"
#include "exchange/ServiceSession.h"
#include "text/Codepage.h"

#include <QByteArray>

namespace exchange {
namespace {

// The visa records of a version; TEXT is kept in the database's code page.
const QString kVisaCondition = QStringLiteral(
    "where reject='-' and date_req=:DATE_REQ and date_ver=:DATE_VER and ltype=:LTYPE and lpu_id=:LPU");

struct ReportedVisa {
    QString kind;
    QString text;
};

// TEXT can come back as raw bytes in the database code page or as a string; bytes are decoded so
// the comparison with the service's text is between decoded texts.
QString storedText(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QByteArray ? text::decode(value.toByteArray()) : value.toString();
}

}  // namespace

void VisaExchange::run(qint64 summaryId, const RequestVersion& version)
{
    m_session.steps.begin(QStringLiteral("Проверяем визы главных специалистов"));
    // The service is called before anything is marked deleted, so a failing call leaves the stored
    // visas as they were.
    const ServiceCall call(m_session.transport, QStringLiteral("GetReqFiles"), version.parameters(m_session.password));
    const QVector<pugi::xml_node> records = childElements(call.result());

    m_session.steps.begin(QStringLiteral("Удаляем имеющиеся визы"));
    // Deleting is only a mark. applyVisa revives rows of the kinds the service still reports, and
    // the other kinds stay marked.
    db::Statement markDeleted(m_session.database, QStringLiteral("update REQFILES set DEL='+' ") + kVisaCondition + QStringLiteral(" and ftype>1"));
    version.bind(markDeleted);
    markDeleted.execute();

    if (!records.isEmpty()) {
        m_session.steps.begin(QStringLiteral("Есть визы специалистов"));
        for (const pugi::xml_node& record : records) {
            // Each record must be named GetReqFiles and carry FTYPE and TEXT; otherwise the given
            // message is raised.
            requireRecordName(record, QStringLiteral("GetReqFiles"), QStringLiteral("Не найден элемент GetReqFiles"));
            const QString kind = requiredText(record, QStringLiteral("FTYPE"), QStringLiteral("Не найден REQFILES\\FTYPE"));
            const QString text = requiredText(record, QStringLiteral("TEXT"), QStringLiteral("Не найден REQFILES\\TEXT"));
            applyVisa(summaryId, version, kind, text);
        }
    }
    m_session.database.transaction().commitRetaining();
}

void VisaExchange::applyVisa(qint64 summaryId, const RequestVersion& version, const QString& kind, const QString& text)
{
    db::Database& database = m_session.database;
    // Rows of this kind marked deleted, including those run has just marked, hold the previous
    // text.
    db::Statement deleted(database, QStringLiteral("select TEXT from REQFILES ") + kVisaCondition + QStringLiteral(" and ftype=:FTYPE and del='+'"));
    version.bind(deleted);
    deleted.setText(QStringLiteral("FTYPE"), kind);
    const db::Dataset previous = deleted.open();

    bool changed = true;
    if (previous.isEmpty()) {
        // The new ID is one above the table's largest. On an empty table max gives null, which
        // reads as 0, so the first ID is 1.
        const qint64 id = db::Statement(database, QStringLiteral("select max(ID) from REQFILES")).scalar().toLongLong() + 1;
        db::Statement insert(database, QStringLiteral(
            "insert into REQFILES(ID, DATE_REQ, DATE_VER, LTYPE, LPU_ID,REJECT, FTYPE, TEXT) "
            "values(:ID, :DATE_REQ, :DATE_VER, :LTYPE, :LPU, '-', :FTYPE, :TEXT)"));
        version.bind(insert);
        insert.bind({{QStringLiteral("ID"), id}, {QStringLiteral("FTYPE"), kind}, {QStringLiteral("TEXT"), text}});
        insert.execute();
    } else {
        // Revives every row of this kind for the version and overwrites its text; only the first
        // deleted row's old text is compared.
        db::Statement revive(database, QStringLiteral("update REQFILES set del='-', TEXT=:TEXT ") + kVisaCondition + QStringLiteral(" and ftype=:FTYPE"));
        version.bind(revive);
        revive.bind({{QStringLiteral("FTYPE"), kind}, {QStringLiteral("TEXT"), text}});
        revive.execute();
        changed = storedText(previous.value(0, 0)) != text;
    }
    // A revived visa with unchanged text leaves no journal entry.
    if (!changed)
        return;
    db::Statement kindName(database, QStringLiteral("select name from sp_reqfiles where id=:ID"));
    kindName.setText(QStringLiteral("ID"), kind);
    const QString note = kindName.scalar().toString() + u':' + text;
    core::writeJournal(database, m_session.userName,
                       {QStringLiteral("U"), QStringLiteral("REQUEST"), QString::number(summaryId),
                        QString(QStringLiteral("Виза ") + note.left(495)), std::nullopt});
}

}  // namespace exchange

/*
 * Uploads an institution's summary request to the Department's SendReq service. upload refuses
 * first: a row that is not a summary, a summary already decided, a declined reference update,
 * closed periods or a missing service password. It reads the summary again after the reference
 * update, asks about unsent register data, and then hands over to send. send works inside one
 * transaction: it builds the message from the lines, signs the quantities, adds the attachments
 * and the signature, posts, stamps TS_SEND on the version's requests and writes the journal, and
 * commits only after all of these. Refusals are core::AppError throws; a user's No returns false
 * with nothing written.
 */
#include "exchange/SummaryUpload.h"

#include "core/AppError.h"
#include "core/BusyCursor.h"
#include "core/Clock.h"
#include "core/Journal.h"
#include "core/Prompts.h"
#include "core/RunState.h"
#include "core/SettingKeys.h"
#include "core/SettingsList.h"
#include "core/TextServices.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "exchange/HttpTransport.h"
#include "exchange/SoapEnvelope.h"
#include "exchange/TransportPreparation.h"
#include "exchange/signature/CertificateChoice.h"
#include "exchange/signature/Certificates.h"
#include "requests/ActualPeriods.h"
#include "requests/AttachmentTarget.h"
#include "requests/LineLookup.h"
#include "requests/RequestLinesQuery.h"

namespace exchange {
namespace {

using core::quoted;

}  // namespace

SummaryUpload::SummaryUpload(requests::RequestContext context, HttpTransport& transport,
                             requests::ReferenceUpdate referenceUpdate, std::optional<UploadSigning> signing,
                             std::function<void(qint64)> showSummary)
    : m_context(context),
      m_transport(transport),
      m_referenceUpdate(std::move(referenceUpdate)),
      m_signing(signing),
      m_showSummary(std::move(showSummary))
{
}

bool SummaryUpload::upload(qint64 requestId)
{
    // Held until upload returns or throws, so it covers every step below, the questions included.
    core::BusyCursor busy(m_context.prompts);
    Summary summary = readSummary(requestId);
    // A REQUEST row whose COMMON is not "+" gets the same message that readSummary gives for a
    // missing row.
    if (!summary.isSummary)
        throw core::AppError(QStringLiteral("Это не итоговая заявка!"));
    // Checked before the reference update so a decided summary is refused without calling the
    // service, and checked again after it, since the update can bring a new decision.
    refuseDecided(summary);
    // An unset update counts as declined. The update is called with false, and a false result from
    // it also cancels the upload.
    if (!m_referenceUpdate || !m_referenceUpdate(false))
        throw core::AppError(QStringLiteral("Выгрузка заявки отменена!"));
    // The update brought the Department's latest decisions on this summary.
    summary = readSummary(requestId);
    refuseDecided(summary);
    // Only the freshly read summary is checked against the actual periods for its source in the
    // settings.
    checkPeriods(summary);
    if (m_context.settings.value(core::setting::kServicePassword).isEmpty())
        throw core::AppError(QStringLiteral("Укажите в настройках пароль для вызова веб-сервиса!"));
    // The last of the checks and the only one that asks a question; No ends the upload with false
    // and no error.
    if (!confirmUnsentRegister(summary))
        return false;

    // Empty when the user declined a question inside send (an empty summary, an unsigned upload);
    // nothing has been committed then.
    const std::optional<Sent> sent = send(summary);
    if (!sent)
        return false;
    // Called only after send has committed its transaction.
    if (m_showSummary)
        m_showSummary(summary.id);
    QString message = QStringLiteral("Выгрузка заявки в Департамент закончена успешно");
    // The final text is the base sentence, then on a new line the signer in parentheses, then the
    // period.
    if (sent->isSigned)
        message += QStringLiteral("\r\n(подписано ЭП ") + sent->signedBy + u')';
    m_context.prompts.info(message + u'.');
    return true;
}

// Reads one REQUEST row by ID. A missing row is refused as not being a summary, so upload needs no
// separate existence check.
SummaryUpload::Summary SummaryUpload::readSummary(qint64 requestId)
{
    db::Statement statement(m_context.database, QStringLiteral(
        "select ID, COMMON, DEPCHANGED, ACCEPTDATE, DATE_REQ, DATE_VER, LTYPE, LPU from REQUEST where ID=:ID"));
    statement.setInt(QStringLiteral("ID"), requestId);
    const db::Dataset rows = statement.open();
    if (rows.isEmpty())
        throw core::AppError(QStringLiteral("Это не итоговая заявка!"));
    Summary summary;
    summary.id = requestId;
    // Only the exact text "+" in COMMON marks a summary.
    summary.isSummary = rows.value(0, 1).toString() == QLatin1String("+");
    // DEPCHANGED and ACCEPTDATE are read only for whether they hold a valid value; their contents
    // are not kept.
    summary.approved = rows.value(0, 2).isValid();
    summary.accepted = rows.value(0, 3).isValid();
    summary.dateReq = rows.value(0, 4).toDate();
    summary.dateVer = rows.value(0, 5).toDate();
    summary.ltype = rows.value(0, 6).toString();
    summary.lpu = rows.value(0, 7).toString();
    return summary;
}

// Approval is tested before acceptance, so a summary with both gets the approval message.
void SummaryUpload::refuseDecided(const Summary& summary)
{
    if (summary.approved)
        throw core::AppError(QStringLiteral(
            "Эту заявку отправить нельзя, так как она уже была утверждена Департаментом!"));
    if (summary.accepted)
        throw core::AppError(QStringLiteral(
            "Эту заявку отправить нельзя, так как она уже была принята к рассмотрению Департаментом!"));
}

void SummaryUpload::checkPeriods(const Summary& summary) const
{
    // The allowed request periods and version dates for the summary's funding source, taken from
    // the settings.
    const requests::ActualPeriods periods = requests::ActualPeriods::forSource(m_context.settings, summary.ltype);
    // No period or no version at all means the source is closed to new requests, and this is
    // reported before any date mismatch.
    if (periods.periods().isEmpty() || periods.versions().isEmpty())
        throw core::AppError(QStringLiteral(
            "На данный момент Департаментом запрещено вводить новые заявки для этого источника финансирования!"));
    // The request date must be one of the periods and the version date one of the versions. Each
    // message quotes the summary's date and the allowed list.
    if (!periods.hasPeriod(summary.dateReq))
        throw core::AppError(QStringLiteral("Дата начала периода этой заявки ") + quoted(requests::shortDate(summary.dateReq))
                             + QStringLiteral(" не соответствует актуальным датам периода ")
                             + quoted(periods.periodsText()) + QStringLiteral(", установленным Департаментом!"));
    if (!periods.hasVersion(summary.dateVer))
        throw core::AppError(QStringLiteral("Дата актуальности этой заявки ") + quoted(requests::shortDate(summary.dateVer))
                             + QStringLiteral(" не соответствует актуальным датам ") + quoted(periods.versionsText())
                             + QStringLiteral(", установленным Департаментом!"));
}

bool SummaryUpload::confirmUnsentRegister(const Summary& summary)
{
    // Counts register lines of this funding source whose status is not 2 and whose person belongs
    // to the institution in the run state, not to the summary's LPU.
    db::Statement count(m_context.database, QStringLiteral(
        "select count(WREG_LS.idl) as rc from WREG_LS left join WREG_PEOPLE on WREG_LS.IDP=WREG_PEOPLE.IDP "
        "where WREG_LS.status<>2 and WREG_LS.ltype=:LTYPE and WREG_PEOPLE.LPU_ID=:LPU_ID"));
    // LTYPE is held as text on the summary but bound as a number; text that is not a number binds
    // 0.
    count.bind({{QStringLiteral("LTYPE"), summary.ltype.toInt()},
                {QStringLiteral("LPU_ID"), m_context.state.institutionId}});
    // With no such line the upload goes on without a question.
    if (count.scalar().toLongLong() < 1)
        return true;
    return m_context.prompts.askYesNo(kUploadUnsentRegisterQuestion);
}

std::optional<SummaryUpload::Sent> SummaryUpload::send(const Summary& summary)
{
    // Everything written below belongs to this transaction and is committed only at the end, so an
    // early return or a throw leaves TS_SEND and the journal unwritten.
    db::TransactionGuard guard(m_context.database.transaction());
    // The message starts with the summary's institution code, the service password and the version
    // fields; lines and files are filled in below.
    SendReqMessage message{summary.lpu, m_context.settings.value(core::setting::kServicePassword),
                           summary.dateReq, summary.dateVer, summary.ltype, {}, {}};
    SignedQuantities signedText;
    // False only when the user refuses to send an empty summary.
    if (!addLines(summary, message, signedText))
        return std::nullopt;

    std::optional<QByteArray> signature;
    Sent sent;
    // False when the user cancels sending unsigned. After Ok the upload goes on with no signature.
    if (!sign(signedText.text(), signature, sent))
        return std::nullopt;
    message.files = attachments(summary);
    // The signature travels as one more file after the attachments, with only its third field, the
    // bytes, set.
    if (signature)
        message.files.append({{}, {}, *signature});

    // Posted before the rows are marked, so a refusal by the service throws before TS_SEND is set.
    post(message);
    markSent(summary, sent);
    guard.commit();
    return sent;
}

// Reads every line of the summary in REQID order. The outer join to REQLIST on the summary's own
// period, version date and source tells whether the medicine is in that version's allowed list.
QVector<UploadLine> SummaryUpload::readLines(const Summary& summary)
{
    db::Statement statement(m_context.database, QStringLiteral(
        "select REQUEST_LS.REQID, REQUEST_LS.KO, REQUEST_LS.REASON, REQLIST.CHANGEDATE from REQUEST_LS "
        "join REQUEST on (REQUEST.ID=REQUEST_LS.REQUESTID) "
        "left outer join REQLIST on (REQLIST.REQID=REQUEST_LS.REQID and REQLIST.Date_Req=REQUEST.Date_Req "
        "and REQLIST.Date_Ver=REQUEST.Date_Ver and REQLIST.LTYPE=REQUEST.LTYPE) "
        "where REQUEST.ID=:ID order by REQUEST_LS.REQID"));
    statement.setInt(QStringLiteral("ID"), summary.id);
    const db::Dataset rows = statement.open();
    QVector<UploadLine> lines;
    lines.reserve(rows.rowCount());
    for (int row = 0; row < rows.rowCount(); ++row) {
        UploadLine line;
        line.reqId = rows.value(row, 0).toLongLong();
        // A null KO becomes 0.00.
        line.quantity = quantityValue(rows.value(row, 1));
        // A null REASON leaves the line without a reason.
        if (rows.value(row, 2).isValid())
            line.reason = rows.value(row, 2).toInt();
        // Allowed only when a REQLIST row matched and gave a valid CHANGEDATE.
        line.allowed = rows.value(row, 3).isValid();
        lines.append(line);
    }
    return lines;
}

// Fills the message lines and the signed text. Returns false only when the user declines an empty
// upload; refusals throw.
bool SummaryUpload::addLines(const Summary& summary, SendReqMessage& message, SignedQuantities& signedText)
{
    const QVector<UploadLine> lines = readLines(summary);
    if (lines.isEmpty()) {
        if (!m_context.prompts.askYesNo(kUploadEmptySummaryQuestion))
            return false;
        // An empty summary is still sent with one zero line for the lowest allowed medicine, when
        // the version has one, and it signs "=" either way.
        if (const std::optional<SendReqLine> zero = firstAllowedMedicine(summary))
            message.lines.append(*zero);
        signedText.markEmpty();
        return true;
    }
    // What the Department approved earlier in the period, as the lines grid shows it.
    db::Statement earlierStatement(m_context.database, requests::earlierApprovedSql());
    earlierStatement.setInt(QStringLiteral("REQUESTID"), summary.id);
    // Earlier approved totals keyed by REQID. When the lookup gives an invalid or null SUMKO,
    // quantityValue makes it 0.00.
    const requests::LineLookup earlier(earlierStatement.open());
    for (const UploadLine& line : lines) {
        // Every line is checked, allowed or not, so a medicine dropped from the list that still
        // holds a quantity refuses the whole upload before anything is sent.
        checkUploadLine(line, quantityValue(earlier.value(line.reqId, QStringLiteral("SUMKO"))));
        if (!line.allowed)
            continue;  // a medicine the list no longer has is not sent
        // For example, REQID 17 with 2.50 is sent as "2.5" with its reason. Zero-quantity lines
        // are still sent, but SignedQuantities leaves them out of the signed text.
        message.lines.append({line.reqId, quantityText(line.quantity), line.reason});
        signedText.add(line);
    }
    return true;
}

// Returns the lowest REQID in the version's list that is not marked deleted, as a line with
// quantity "0" and no reason, or nothing when the query gives no valid value.
std::optional<SendReqLine> SummaryUpload::firstAllowedMedicine(const Summary& summary)
{
    db::Statement statement(m_context.database, QStringLiteral(
        "select REQID from REQLIST where DEL<>'+' and Date_Req=:DATE_REQ and Date_Ver=:DATE_VER and LTYPE=:LTYPE "
        "order by REQID"));
    statement.bind({{QStringLiteral("DATE_REQ"), summary.dateReq},
                    {QStringLiteral("DATE_VER"), summary.dateVer},
                    {QStringLiteral("LTYPE"), summary.ltype.toInt()}});
    const QVariant first = statement.scalar();
    if (!first.isValid())
        return std::nullopt;
    return SendReqLine{first.toLongLong(), QStringLiteral("0"), std::nullopt};
}

// Returns whether the upload may go on; signature and sent are set only when a signature is
// actually made.
bool SummaryUpload::sign(const QString& text, std::optional<QByteArray>& signature, Sent& sent)
{
    // Without a usable certificate the user chooses: Ok sends unsigned, any other answer cancels.
    if (!chooseCertificate()) {
        return m_context.prompts.ask(QStringLiteral("Подтверждение"), kUploadNoCertificateQuestion,
                                     core::PromptIcon::Warning, core::PromptButton::Ok | core::PromptButton::Cancel,
                                     core::PromptButton::Ok)
            == core::PromptButton::Ok;
    }
    try {
        // The signed text is encoded as Latin-1 bytes, and a detached signature is made over them
        // with the chosen certificate's data.
        const signature::DetachedSignature made =
            m_signing->certificates.signDetached(text.toLatin1(), m_signing->choice.certificateData());
        signature = made.signature;
        sent.isSigned = true;
        sent.signedBy = made.owner;
    } catch (...) {
        // The next upload asks for a certificate again instead of failing on the same one.
        m_signing->choice.forget();
        throw;
    }
    return true;
}

// True only when signing is configured, a certificate is chosen and its data is not empty.
bool SummaryUpload::chooseCertificate()
{
    // With a default certificate set this only reads it again, so a certificate changed in the
    // settings dialog since the last upload is the one that signs.
    return m_signing && m_signing->choice.chooseCertificate(false) && !m_signing->choice.certificateData().isEmpty();
}

// Reads the version's own attachments (FTYPE 0) that are neither rejected nor deleted, in ID
// order.
QVector<SendReqFile> SummaryUpload::attachments(const Summary& summary)
{
    db::Statement statement(m_context.database, QStringLiteral(
        "SELECT * FROM REQFILES \nWHERE REJECT <>'+' and DEL<>'+'\n and DATE_REQ=:DATE_REQ and DATE_VER=:DATE_VER "
        "and LTYPE=:LTYPE and LPU_ID=:LPU_ID and FTYPE=0 order by ID"));
    requests::AttachmentTarget version;
    version.dateReq = summary.dateReq;
    version.dateVer = summary.dateVer;
    version.ltype = summary.ltype.toInt();
    version.lpu = summary.lpu;
    // Binds the summary's period, version date, source and institution code to the statement.
    version.bindVersion(statement);
    const db::Dataset rows = statement.open();
    // Field positions are looked up by name because the query selects every column.
    const int text = rows.requireField(QStringLiteral("TEXT"));
    const int comment = rows.requireField(QStringLiteral("COMMENT"));
    QVector<SendReqFile> files;
    for (int row = 0; row < rows.rowCount(); ++row)
        files.append({rows.value(row, text).toByteArray(), rows.value(row, comment).toString(), {}});
    return files;
}

// Points the transport at the address in the settings, using the reference update's wording for a
// missing address, then posts the SendReq envelope as UTF-8.
void SummaryUpload::post(const SendReqMessage& message)
{
    prepareTransport(m_transport, m_context.settings, kNoAddressForReferenceUpdate);
    // Any refusal text found in the answer aborts the upload, and that text is shown on a new
    // line.
    if (const std::optional<QString> refusal =
            sendReqRefusal(m_transport.postUtf8(soapAction(QStringLiteral("SendReq")), buildSendReqEnvelope(message))))
        throw core::AppError(QStringLiteral("Выгрузка заявки в Департамент отменена из-за ошибки:\r\n") + *refusal);
}

// Runs inside the send transaction, after the post has succeeded.
void SummaryUpload::markSent(const Summary& summary, const Sent& sent)
{
    // Every request of the version: the summary and the department requests.
    db::Statement update(m_context.database,
                         QStringLiteral("update REQUEST set TS_SEND=:TS_SEND ") + RequestVersion::condition());
    // RequestVersion binds period, version date, source and institution code, so every request of
    // that version gets the same TS_SEND.
    summary.version().bind(update);
    update.setDateTime(QStringLiteral("TS_SEND"), core::now());
    update.execute();
    QString descr = QStringLiteral("Итоговая заявка выгружена в Департамент");
    if (sent.isSigned)
        descr += QStringLiteral(" с ЭП ") + sent.signedBy;
    // Journal entry of kind U on REQUEST with the summary id; the description adds the signer when
    // the upload was signed.
    core::writeJournal(m_context.database, m_context.state.userName,
                       {QStringLiteral("U"), QStringLiteral("REQUEST"), QString::number(summary.id), descr, std::nullopt});
}

}  // namespace exchange

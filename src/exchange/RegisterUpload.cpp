/*
 * Sends an institution's waiting register rows to the Department in batches and records each
 * batch's answer on the rows. run checks the choice and the password and takes the institution's
 * upload lock for the whole run. It makes a private temporary folder and walks the chosen tables
 * in a fixed order: persons, categories, presences, schemes. sendTable reads unsent rows through a
 * cursor, and appendRecord adds each row to the shared payload and to m_rows. Every full batch
 * goes to sendBatch, which zips it, posts one SendWREG call and marks the rows by the answer. The
 * payload, m_rows, the report and the progress pointer are members shared by these steps and are
 * reset at the start of each run.
 */
#include "exchange/RegisterUpload.h"

#include "core/AppError.h"
#include "core/BusyCursor.h"
#include "core/Journal.h"
#include "core/Prompts.h"
#include "core/RunState.h"
#include "core/SettingKeys.h"
#include "core/SettingsList.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "exchange/HttpTransport.h"
#include "exchange/RegisterUploadLock.h"
#include "exchange/RegisterUploadTables.h"
#include "exchange/SendWregMessage.h"
#include "exchange/SoapEnvelope.h"
#include "exchange/TransportPreparation.h"
#include "files/zip/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace exchange {
namespace {

const QString kAccepted = QStringLiteral("Записи выгружены в Департамент");

// Fails on an open error, a short write or a failed flush, so a partly written document is never
// packed.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw core::AppError(QStringLiteral("Не удалось записать файл выгрузки \"") + QDir::toNativeSeparators(path)
                             + QStringLiteral("\": ") + file.errorString());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An open failure becomes an AppError with the path in native form and Qt's reason.
    if (!file.open(QIODevice::ReadOnly))
        throw core::AppError(QStringLiteral("Не удалось прочитать файл выгрузки \"") + QDir::toNativeSeparators(path)
                             + QStringLiteral("\": ") + file.errorString());
    return file.readAll();
}

// A stop asked for while a batch was packed: the batch is not sent.
struct PackingStopped {};

// Takes the institution's upload lock, or tells who holds it.
void takeOrRefuse(RegisterUploadLock& lock)
{
    // The lock's own sentence, which names the holder, becomes the error text, so the user learns
    // who is uploading.
    if (!lock.tryTake())
        throw core::AppError(lock.busyText(), QStringLiteral("Информация"));
}

}  // namespace

QString RegisterUploadReport::text() const
{
    // A report with no parts and no stop means the run found nothing. A stopped run with no parts
    // shows only the stop sentence.
    if (parts.isEmpty() && !cancelled)
        return kNothingToUpload;
    QString text;
    for (const RegisterUploadPart& part : parts) {
        // Each part starts with a line break, so the text begins with one, and stoppedText appends
        // it right after its heading. Example: parts 1 and 2, the second with 3 changed rows, give
        // two lines, the second ending with the count 3.
        text += QStringLiteral("\r\nЧасть ") + QString::number(part.number) + QStringLiteral(": ") + part.outcome;
        if (part.changedMeanwhile > 0)
            text += QStringLiteral(" (записей, изменённых на другом рабочем месте во время выгрузки: %1; они будут "
                                   "отправлены при следующей выгрузке)")
                        .arg(part.changedMeanwhile);
    }
    if (cancelled)
        text += QStringLiteral("\r\nВыгрузка прервана пользователем: остальные записи будут отправлены при следующей "
                               "выгрузке.");
    return text;
}

RegisterUpload::RegisterUpload(requests::RequestContext context, HttpTransport& transport)
    : m_context(context), m_transport(transport)
{
}

void RegisterUpload::requirePassword()
{
    // The password is kept for sendBatch, which puts it in every SendWREG envelope.
    m_password = m_context.settings.value(core::setting::kServicePassword);
    if (m_password.isEmpty())
        throw core::AppError(QStringLiteral("Укажите в настройках пароль для вызова веб-сервиса!"));
}

RegisterUploadCounts RegisterUpload::prepare()
{
    requirePassword();
    core::BusyCursor busy(m_context.prompts);
    {
        // Told before the choice is made: the counts would change under the other run anyway.
        RegisterUploadLock lock(m_context.database.params(), m_context.state.userName, m_context.state.institutionId);
        // The lock lives only in this block: it is let go before the counting, and run takes it
        // again.
        takeOrRefuse(lock);
    }
    return countUnsentRegister(m_context.database, m_context.state.institutionId);
}

RegisterUploadReport RegisterUpload::run(const RegisterUploadOptions& options, RegisterUploadProgress* progress)
{
    // The choice is checked before the password, the transport or the lock, so an empty choice is
    // reported first and nothing is locked.
    if (const std::optional<QString> error = uploadChoiceError(options))
        throw core::AppError(*error);
    requirePassword();
    core::BusyCursor busy(m_context.prompts);
    prepareTransport(m_transport, m_context.settings, kNoServiceAddress);
    // Held until run returns or throws, so it covers every batch of the run.
    RegisterUploadLock lock(m_context.database.params(), m_context.state.userName, m_context.state.institutionId);
    takeOrRefuse(lock);

    // The batch holds names and insurance numbers: it is written where only this user can read
    // it, and the folder goes with everything in it when the run ends, however it ends.
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("parvenox-register-XXXXXX")));
    if (!folder.isValid())
        throw core::AppError(QStringLiteral("Не удалось создать временную папку для выгрузки регистра: ")
                             + folder.errorString());
    // zipped writes each batch's files here. The folder itself is removed when `folder` goes out
    // of scope at the end of run.
    m_folder = folder.path();
    m_institution = m_context.state.institutionId;
    // A batch size out of range is pulled in: 0 becomes 1 and 25 000 becomes 10 000.
    m_batchSize = std::clamp(options.batchSize, RegisterUploadOptions::kMinBatch, RegisterUploadOptions::kMaxBatch);
    m_progress = progress;
    // Reset so that a second run on the same object starts with no leftover records, rows or
    // parts.
    m_payload = RegisterPayload();
    m_rows.clear();
    m_report = {};

    // Every table is read inside this transaction, which is committed only after the last chosen
    // table is done.
    db::TransactionGuard guard(m_context.database.transaction());
    // Each table skips its turn once a stop has been asked for. Persons, categories and presences
    // need data. Schemes go for data or files alone, and their Marking tells which statuses the
    // rows get.
    if (options.data && options.persons)
        sendTable(peopleUploadTable(), {});
    if (options.data && options.categories)
        sendTable(categoriesUploadTable(), {});
    if (options.data && options.presences)
        sendTable(presencesUploadTable(), {});
    if (options.schemes)
        sendTable(schemesUploadTable(options.data, options.files), {options.data, options.files});
    guard.commit();
    m_progress = nullptr;
    // The report is moved out; the next run resets it.
    return std::move(m_report);
}

void RegisterUpload::sendTable(const RegisterUploadTable& table, const Marking& marking)
{
    // A stop asked for during an earlier table leaves this table and every later one unread.
    if (m_report.cancelled)
        return;
    // One row at a time by its key: an IN list would be refused beyond 1 500 keys, and a batch
    // may hold 10 000. The key comes back only when the row was marked.
    db::Statement mark(m_context.database, markSentRowSql(table, marking.data, marking.files)
                                               + QStringLiteral(" returning ") + table.key);
    // The read query and the mark statement are built for the same data/files choice, so the rows
    // read are the ones the mark can set.
    db::Statement rows(m_context.database, unsentRowsSql(table, marking.data, marking.files));
    rows.setText(QStringLiteral("LPU_ID"), m_institution);
    // Row by row: what stays in memory is one batch, however large the register.
    rows.openCursor();
    while (rows.next()) {
        appendRecord(table, rows.row());
        // Example: a batch size of 500 and 1 200 waiting rows give parts of 500 and 500 here, then
        // 200 after the loop.
        if (m_rows.size() >= m_batchSize) {
            sendBatch(table, mark);
            // A stop asked for after this batch's answer ends the table here, and the rest of the
            // cursor is not read.
            if (m_report.cancelled)
                return;
        }
    }
    rows.closeCursor();
    // The rows past the last full batch go as a smaller final batch. None go when the count was an
    // exact multiple of the batch size.
    if (!m_rows.isEmpty())
        sendBatch(table, mark);
}

void RegisterUpload::appendRecord(const RegisterUploadTable& table, const QVector<QVariant>& row)
{
    m_payload.beginRecord(table.name);
    int column = 0;
    for (const PayloadField& field : table.fields) {
        // Institution fields take no column from the row: payloadText fills them from
        // m_institution, so the column index moves only for the other fields. Example for persons:
        // IDP reads column 0, LPU_ID reads none and DEL reads column 1.
        const QVariant value = field.format == PayloadFormat::Institution ? QVariant() : row.at(column++);
        m_payload.addField(field.name, payloadText(value, field.format, m_institution));
    }
    m_payload.endRecord();
    // The key is the first field of every table, the record version the last column.
    m_rows.append({row.at(0), row.back()});
    // The status counts the rows in the batch so far and names the part that the batch will
    // become.
    if (m_progress)
        showStatus(QStringLiteral("Обработка записи %1, Часть %2").arg(m_rows.size()).arg(m_report.parts.size() + 1));
}

void RegisterUpload::sendBatch(const RegisterUploadTable& table, db::Statement& mark)
{
    RegisterUploadPart part;
    // Parts are numbered from 1, in the order they are answered, across all tables of the run.
    part.number = static_cast<int>(m_report.parts.size()) + 1;
    part.table = table.name;
    // Counted before take() empties the payload.
    part.records = m_payload.recordCount();
    for (const SentRow& row : std::as_const(m_rows))
        part.sentKeys.append(row.key);
    showStatus(QStringLiteral("Отправка данных, Часть %1").arg(part.number));

    SendWregAnswer answer;
    try {
        // take() hands the document over and leaves the payload empty for the next batch. A stop
        // asked for during packing arrives here as PackingStopped.
        const QByteArray archive = zipped(m_payload.take());
        answer = readSendWregAnswer(m_transport.postUtf8(soapAction(QStringLiteral("SendWREG")),
                                                         buildSendWregEnvelope(m_institution, m_password, archive)));
    } catch (const PackingStopped&) {
        // A batch stopped during packing is never sent. Its rows are dropped unmarked, so they
        // stay waiting, and no part is added.
        m_rows.clear();
        m_report.cancelled = true;
        return;
    } catch (const core::AppError& failure) {
        // A transport or SOAP failure ends the run. The message keeps the failure's caption and
        // adds which part stopped the run and what the earlier parts got.
        throw core::AppError(stoppedText(failure.message(), part.number), failure.caption());
    }
    part.accepted = answer.kind == SendWregAnswer::Kind::Accepted;
    part.outcome = part.accepted ? kAccepted : answer.text;

    // An unreadable answer marks nothing, since it is unknown whether the Department took the
    // rows.
    if (answer.kind == SendWregAnswer::Kind::Unreadable) {
        part.outcome += QStringLiteral("\r\nЗаписи части остались неотправленными и будут отправлены при следующей "
                                       "выгрузке.");
    } else {
        db::TransactionGuard guard(m_context.database.transaction());
        // Accepted rows get 2 and refused ones get 1. Rows changed since they were read stay 0 and
        // are counted in changedMeanwhile. The journal line is written only for an accepted part,
        // in the same guarded transaction as its marks.
        part.changedMeanwhile = markRows(mark, part.accepted ? 2 : 1, part.markedKeys);
        if (part.accepted)
            core::writeJournal(m_context.database, m_context.state.userName,
                               {QStringLiteral("U"), QStringLiteral("WREG"), QStringLiteral("0"),
                                QStringLiteral("Регистр выгружен в Департамент"), std::nullopt});
        guard.commit();
    }
    m_rows.clear();
    m_report.parts.append(part);
    // The stop is checked only after the part is recorded, so an answered batch keeps its marks
    // and its line in the report.
    if (m_progress && m_progress->cancelRequested())
        m_report.cancelled = true;
}

QString RegisterUpload::stoppedText(const QString& failure, int partNumber) const
{
    QString text = failure + QStringLiteral("\r\n\r\nВыгрузка остановлена на части %1: её записи и все следующие "
                                            "будут отправлены при следующей выгрузке.")
                                 .arg(partNumber);
    // With no part answered yet, the message says none were sent. Otherwise it lists the answered
    // parts using the report's own text.
    if (m_report.parts.isEmpty())
        return text + QStringLiteral("\r\nДо остановки в Департамент не отправлено ни одной части.");
    return text + QStringLiteral("\r\nОтветы Департамента на части, отправленные до остановки:") + m_report.text();
}

QByteArray RegisterUpload::zipped(const QByteArray& document)
{
    const QDir folder(m_folder);
    // Every batch uses the same two file names: each batch truncates and rewrites them, then
    // removes them once the archive has been read back.
    const QString xmlPath = folder.filePath(QStringLiteral("attach.xml"));
    const QString zipPath = folder.filePath(QStringLiteral("attach.zip"));
    writeFile(xmlPath, document);
    files::ZipWriter writer;
    writer.setCompression(0, 9);
    writer.create(zipPath, m_folder);
    // A batch with its attached files may be hundreds of megabytes: the window is told how far
    // packing has come, and a stop while there is more to pack ends the run before the batch
    // goes. A batch packed whole is as good as on its way: it goes, and the stop follows its
    // answer.
    writer.addFile(xmlPath, [this](qint64 done, qint64 total) {
        // Without a progress window, packing runs to the end and cannot be stopped.
        if (!m_progress)
            return;
        m_progress->packing(done, total);
        // Throwing out of the callback ends packing and leaves zipped before the files are
        // removed. The temporary folder takes them away when the run ends.
        if (done < total && m_progress->cancelRequested())
            throw PackingStopped{};
    });
    writer.close();
    // The archive is read back whole into memory before it is posted.
    QByteArray archive = readFile(zipPath);
    QFile::remove(xmlPath);
    QFile::remove(zipPath);
    return archive;
}

int RegisterUpload::markRows(db::Statement& mark, int state, QVector<QVariant>& marked)
{
    int unmarked = 0;
    // STATE is the same for the whole batch; KEY and ROW_VERSION are set per row below.
    mark.setInt(QStringLiteral("STATE"), state);
    for (const SentRow& row : std::as_const(m_rows)) {
        mark.bind(QStringLiteral("KEY"), row.key);
        mark.bind(QStringLiteral("ROW_VERSION"), row.version);
        try {
            mark.execute();
        } catch (const db::DbError& error) {
            // Another workstation is changing the row right now: its change makes it wait again.
            if (!error.isLockConflict())
                throw;
            // A lock conflict counts the row as unmarked and the loop moves on. Any other database
            // error leaves the loop and stops the run.
            ++unmarked;
            continue;
        }
        // The update returns the key only when the row still had the version that was read, so an
        // empty or null return means the row changed in between. Example: 500 rows with 3 changed
        // give 3 and 497 marked keys.
        if (mark.returned().isEmpty() || mark.returned().constFirst().isNull())
            ++unmarked;
        else
            marked.append(row.key);
    }
    return unmarked;
}

void RegisterUpload::showStatus(const QString& text)
{
    // Without a progress window the status text is dropped.
    if (m_progress)
        m_progress->status(text);
}

}  // namespace exchange

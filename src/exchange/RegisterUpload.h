#pragma once

#include "exchange/RegisterPayload.h"
#include "exchange/RegisterUploadChoice.h"
#include "requests/RequestContext.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace db {
class Statement;
}

namespace exchange {

class HttpTransport;
struct RegisterUploadTable;

// What a register upload tells the window that runs it.
class RegisterUploadProgress {
public:
    virtual ~RegisterUploadProgress() = default;
    // The run's current step: "Обработка записи N, Часть P" while a batch is written,
    // "Отправка данных, Часть P" while it is sent.
    virtual void status(const QString& text) = 0;
    // Asked after every answered batch and while a large batch is packed: true ends the run
    // before the next call. The rows of the batches already answered keep their marks; the rows
    // of a batch stopped before it was packed whole stay waiting.
    virtual bool cancelRequested() { return false; }
    // While a batch's document is packed: bytes packed so far of `total`, about every 128 KiB.
    virtual void packing(qint64 /*done*/, qint64 /*total*/) {}
};

// One batch of a run and what the Department answered.
struct RegisterUploadPart {
    int number = 0;
    QString table;
    int records = 0;
    bool accepted = false;
    QString outcome;  // "Записи выгружены в Департамент" or the reason the part failed
    // Rows of the part that another workstation changed (or was changing) between the read and
    // the mark: they are not marked and go again, with their change, in the next run.
    int changedMeanwhile = 0;
    // The keys of the part's rows as sent, and of those marked with the answer: what a run did
    // can be told row by row (the command line and the simulation's checks read them).
    QVector<QVariant> sentKeys;
    QVector<QVariant> markedKeys;
};

struct RegisterUploadReport {
    QVector<RegisterUploadPart> parts;
    bool cancelled = false;

    // Every part with its outcome, one to a line, as the final box shows it.
    QString text() const;
};

// "Выгрузить регистр в Департамент": the institution's new and changed register rows (persons,
// then categories, presences and schemes with their attached files) are sent in batches, one
// SendWREG call per batch, and each sent row is marked 2 (accepted) or 1 (refused) by the
// answer, provided it is still the version that was sent. A batch's document and archive live in
// a private temporary folder only for its call. A refused batch does not stop the run, nor does
// an answer that cannot be read, whose rows stay waiting (nobody can tell whether the Department
// took them). A transport failure or a SOAP fault stops it, leaving the batches already
// answered marked, with a message that lists them. One workstation of an institution uploads
// at a time (RegisterUploadLock). GUI thread only.
class RegisterUpload {
public:
    RegisterUpload(requests::RequestContext context, HttpTransport& transport);

    // Refuses a run without the service password, or while another workstation uploads the
    // institution's register; then counts what is waiting.
    RegisterUploadCounts prepare();

    RegisterUploadReport run(const RegisterUploadOptions& options, RegisterUploadProgress* progress = nullptr);

private:
    // How the rows of the table being sent are marked.
    struct Marking {
        bool data = true;
        bool files = false;
    };

    // A row of the batch on its way: its key and the record version that was read.
    struct SentRow {
        QVariant key;
        QVariant version;
    };

    void requirePassword();
    void sendTable(const RegisterUploadTable& table, const Marking& marking);
    void appendRecord(const RegisterUploadTable& table, const QVector<QVariant>& row);
    void sendBatch(const RegisterUploadTable& table, db::Statement& mark);
    QByteArray zipped(const QByteArray& document);
    // Marks the batch's rows that are unchanged since they were read; returns how many were not.
    int markRows(db::Statement& mark, int state, QVector<QVariant>& marked);
    // The message of a failure that stopped the run at `partNumber`, with the parts answered.
    QString stoppedText(const QString& failure, int partNumber) const;
    void showStatus(const QString& text);

    requests::RequestContext m_context;
    HttpTransport& m_transport;
    QString m_institution;
    QString m_password;
    QString m_folder;
    int m_batchSize = RegisterUploadOptions::kDefaultBatch;
    RegisterUploadProgress* m_progress = nullptr;
    RegisterPayload m_payload;
    QVector<SentRow> m_rows;
    RegisterUploadReport m_report;
};

}  // namespace exchange

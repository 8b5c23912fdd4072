/*
 * Loads one reference table from the service into the database. The answer comes either from the
 * call started ahead by prefetch, when its method matches, or from a fresh call on the shared
 * transport. load reads its records in batches, turns each into values by the table's field rules,
 * and passes them to writeRecord. writeRecord compares them with the stored rows and updates,
 * inserts, or leaves the row as it is, marking it sent. Every stored key the service did not send
 * is then marked deleted, and load returns the count of records read.
 */
#include "exchange/ReferenceLoader.h"

#include "core/AppError.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "exchange/ExchangeProgress.h"
#include "exchange/HttpTransport.h"
#include "exchange/PrefetchedCall.h"
#include "exchange/ReferenceTables.h"
#include "exchange/ServiceCall.h"
#include "exchange/StoredReferenceRows.h"

#include <QVariant>

namespace exchange {
namespace {

constexpr int kRowsBetweenPulses = 500;

QVariant fieldValue(const pugi::xml_node& record, const ReferenceField& field)
{
    // The four rules differ only in what an absent or empty element gives. Required raises
    // field.missing instead.
    switch (field.rule) {
    case FieldRule::Required:
        return requiredText(record, field.element, field.missing);
    case FieldRule::NullWhenAbsentOrEmpty:
        if (const auto text = nonEmptyText(record, field.element))
            return *text;
        return {};
    case FieldRule::DashWhenAbsent:
        return optionalText(record, field.element).value_or(QStringLiteral("-"));
    case FieldRule::NullWhenAbsent:
        if (const auto text = optionalText(record, field.element))
            return *text;
        return {};
    }
    return {};
}

}  // namespace

ReferenceLoader::ReferenceLoader(db::Database& database, HttpTransport& transport, SoapParameters credentials,
                                 ExchangeProgress* progress)
    : m_database(database), m_transport(transport), m_credentials(std::move(credentials)), m_progress(progress)
{
}

ReferenceLoader::~ReferenceLoader() = default;

void ReferenceLoader::prefetch(const ReferenceTable& table)
{
    m_prefetched = std::make_unique<PrefetchedCall>(m_transport.settings(), table.method, m_credentials);
}

std::unique_ptr<ServiceCall> ReferenceLoader::call(const ReferenceTable& table)
{
    // A prefetched call of another method stays in place. A matching one is moved out first, so it
    // is destroyed when this returns, after take has consumed its answer.
    if (m_prefetched && m_prefetched->method() == table.method) {
        const std::unique_ptr<PrefetchedCall> prefetched = std::move(m_prefetched);
        return prefetched->take(m_progress);
    }
    return std::make_unique<ServiceCall>(m_transport, table.method, m_credentials, ServiceCall::Reading::RecordsInBatches);
}

int ReferenceLoader::load(const ReferenceTable& table)
{
    const std::unique_ptr<ServiceCall> answer = call(table);
    ResultRecords records = answer->records(table.missingResponse, table.missingResult);
    pugi::xml_node record = records.next();
    // The first record is read before any statement is prepared. An answer that must not be empty
    // therefore fails before anything is written.
    if (!record && !table.emptyAnswer.isEmpty())
        throw core::AppError(table.emptyAnswer);

    StoredReferenceRows stored(m_database, table);
    db::Statement update(m_database, table.update);
    db::Statement insert(m_database, table.insert);
    // One slot per field, in table order, reused for every record. The first field is the key used
    // by stored.find and markKeyDeleted.
    QVector<QVariant> values(table.fields.size());
    int written = 0;
    for (; record; record = records.next()) {
        requireRecordName(record, table.record, table.missingRecord);
        for (qsizetype i = 0; i < table.fields.size(); ++i)
            values[i] = fieldValue(record, table.fields[i]);
        writeRecord(table, stored, values, update, insert);
        // The progress pulses after every 500th record: for 1200 records, after the 500th and the
        // 1000th.
        if (++written % kRowsBetweenPulses == 0 && m_progress)
            m_progress->pulse();
    }
    markNotSentDeleted(table, stored);
    return written;
}

void ReferenceLoader::writeRecord(const ReferenceTable& table, StoredReferenceRows& stored, const QVector<QVariant>& values,
                                  db::Statement& update, db::Statement& insert)
{
    StoredReferenceRow* row = stored.find(values.front());
    // An unchanged row costs no statement. It is only marked sent, so it escapes the deletion
    // mark.
    if (row && row->holds(values)) {
        row->sent = true;
        return;
    }
    // Update and insert bind every field by its parameter name, the key included.
    db::Statement& statement = row ? update : insert;
    for (qsizetype i = 0; i < table.fields.size(); ++i)
        statement.bind(table.fields[i].parameter, values[i]);
    statement.execute();
    if (!row) {
        stored.inserted(values);
        return;
    }
    // The updated row takes the new values and is flagged live, not deleted and sent, so
    // markNotSentDeleted passes over it.
    row->values = values;
    row->live = true;
    row->deleted = false;
    row->sent = true;
}

void ReferenceLoader::markNotSentDeleted(const ReferenceTable& table, const StoredReferenceRows& stored)
{
    const QVector<QVariant> keys = stored.keysNotSent();
    if (keys.isEmpty())
        return;
    db::Statement mark(m_database, table.markKeyDeleted);
    for (const QVariant& key : keys)
        mark.bind(table.fields.front().parameter, key).execute();
}

}  // namespace exchange

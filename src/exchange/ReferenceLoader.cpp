#include "exchange/ReferenceLoader.h"

#include "core/AppError.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "exchange/ExchangeProgress.h"
#include "exchange/ReferenceTables.h"
#include "exchange/ServiceCall.h"

#include <QVariant>

namespace exchange {
namespace {

constexpr int kRowsBetweenPulses = 500;

QVariant fieldValue(const pugi::xml_node& record, const ReferenceField& field)
{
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

int ReferenceLoader::load(const ReferenceTable& table)
{
    const ServiceCall call(m_transport, table.method, m_credentials);
    const QVector<pugi::xml_node> records = childElements(call.result(table.missingResponse, table.missingResult));
    if (records.isEmpty() && !table.emptyAnswer.isEmpty())
        throw core::AppError(table.emptyAnswer);

    db::Statement(m_database, table.markDeleted).execute();
    db::Statement update(m_database, table.update);
    db::Statement insert(m_database, table.insert);
    int written = 0;
    for (const pugi::xml_node& record : records) {
        requireRecordName(record, table.record, table.missingRecord);
        for (const ReferenceField& field : table.fields) {
            const QVariant value = fieldValue(record, field);
            update.bind(field.parameter, value);
            insert.bind(field.parameter, value);
        }
        update.execute();
        if (update.rowsAffected() < 1)
            insert.execute();
        if (++written % kRowsBetweenPulses == 0 && m_progress)
            m_progress->pulse();
    }
    return written;
}

}  // namespace exchange

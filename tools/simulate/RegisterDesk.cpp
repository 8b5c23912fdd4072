/*
 * Loads register rows from the database into cached lists and hands out one row at a time, using
 * an index chosen by the workstation's pick. openPersons loads the persons for a source type and
 * empties the detail lists, so openDetails must run for a chosen person before categories,
 * presences or schemes can be picked. The free functions normalise field values and wrap them in
 * an Effect keyed by one column.
 */
#include "RegisterDesk.h"

#include "Workstation.h"

#include "core/DataModule.h"
#include "core/RunState.h"
#include "core/grid/GridQuery.h"
#include "db/Dataset.h"
#include "register/RegisterFilter.h"
#include "register/RegisterQueries.h"

namespace simulate {

RegisterDesk::RegisterDesk(Workstation& workstation) : m_workstation(workstation) {}

// Filters persons by the current institution and by the source passed as text, and returns how
// many rows were loaded. The detail lists are cleared because they belonged to the previously
// opened person.
int RegisterDesk::openPersons(int source)
{
    m_source = source;
    core::DataModule& module = m_workstation.module();
    beneficiaries::RegisterFilter filter;
    filter.institutionId = module.state().institutionId;
    filter.ltype = QString::number(source);
    const beneficiaries::SqlCondition condition = beneficiaries::personsFilter(filter);
    core::grid::GridQuery query(module.database(), beneficiaries::personsSql());
    query.setLine(beneficiaries::kPersonsFilterLine, condition.text);
    for (const auto& [name, value] : condition.bindings)
        query.bind(name, value);
    // Rows are keyed by IDP, and only LTYPE is kept, so each row's ltype is its source type.
    m_persons = rowsOf(query.open(), QStringLiteral("IDP"), {QStringLiteral("LTYPE")});
    m_categories.clear();
    m_presences.clear();
    m_schemes.clear();
    return m_persons.size();
}

std::optional<RegisterRow> RegisterDesk::pickPerson()
{
    return pickFrom(m_persons);
}

// Runs three queries, each bound to the same IDP, and replaces all three detail lists.
void RegisterDesk::openDetails(qint64 idp)
{
    db::Database& database = m_workstation.module().database();
    auto open = [&database, idp](const QString& sql) {
        core::grid::GridQuery query(database, sql);
        query.bind(QStringLiteral("IDP"), idp);
        return query.open();
    };
    m_categories = rowsOf(open(beneficiaries::categoriesSql()), QStringLiteral("IDPC"),
                          {QStringLiteral("C_CATL"), QStringLiteral("DATE_EN")});
    m_presences = rowsOf(open(beneficiaries::presencesSql()), QStringLiteral("IDPREG"),
                         {QStringLiteral("IDREG"), QStringLiteral("LTYPE"), QStringLiteral("DATE_E")});
    m_schemes = rowsOf(open(beneficiaries::schemesSql()), QStringLiteral("IDL"),
                       {QStringLiteral("IDREG"), QStringLiteral("LTYPE"), QStringLiteral("TOPICAL")});
}

std::optional<RegisterRow> RegisterDesk::pickCategory()
{
    return pickFrom(m_categories);
}

std::optional<RegisterRow> RegisterDesk::pickPresence()
{
    return pickFrom(m_presences);
}

std::optional<RegisterRow> RegisterDesk::pickScheme()
{
    return pickFrom(m_schemes);
}

// A presence counts as open when its end date is missing or invalid, or lies after today. An end
// date equal to today counts as closed.
std::optional<RegisterRow> RegisterDesk::pickOpenPresence()
{
    QList<RegisterRow> open;
    for (const RegisterRow& row : std::as_const(m_presences)) {
        const QDate end = row.values.value(QStringLiteral("DATE_E")).toDate();
        if (!end.isValid() || end > m_workstation.today())
            open << row;
    }
    return pickFrom(open);
}

// A scheme is current only when TOPICAL, after trimming, is exactly "+".
std::optional<RegisterRow> RegisterDesk::pickActualScheme()
{
    QList<RegisterRow> actual;
    for (const RegisterRow& row : std::as_const(m_schemes)) {
        if (row.values.value(QStringLiteral("TOPICAL")).toString().trimmed() == QLatin1String("+"))
            actual << row;
    }
    return pickFrom(actual);
}

// Returns an empty list when the key column is absent. Listed columns missing from the dataset are
// skipped. ltype becomes 0 when LTYPE is missing.
QList<RegisterRow> RegisterDesk::rowsOf(const db::Dataset& rows, const QString& key, const QStringList& columns) const
{
    QList<RegisterRow> list;
    const int keyColumn = rows.fieldIndex(key);
    if (keyColumn < 0)
        return list;
    for (int row = 0; row < rows.rowCount(); ++row) {
        RegisterRow item;
        item.id = rows.value(row, keyColumn).toLongLong();
        for (const QString& column : columns) {
            const int index = rows.fieldIndex(column);
            if (index >= 0)
                item.values.insert(column, rows.value(row, index));
        }
        item.ltype = item.values.value(QStringLiteral("LTYPE")).toInt();
        list << item;
    }
    return list;
}

std::optional<RegisterRow> RegisterDesk::pickFrom(const QList<RegisterRow>& rows)
{
    // An empty list yields nullopt without calling pick.
    if (rows.isEmpty())
        return std::nullopt;
    return rows.at(m_workstation.pick(rows.size()));
}

// Invalid and null values become an invalid QVariant. Dates and datetimes become ISO date strings,
// with the time dropped. Integer types widen to qint64 and float types to double. Strings are
// trimmed, so " 12 " gives "12" and "  " gives an invalid value. All other types pass through
// unchanged.
QVariant effectValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().date().toString(Qt::ISODate);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    default:
        return value;
    }
}

// Builds an Effect whose key holds the single column and value given, and whose fields are each
// normalised by effectValue.
Effect registerEffect(const QString& table, const QString& keyColumn, qint64 key, const QVariantMap& fields)
{
    Effect effect;
    effect.table = table;
    effect.key.insert(keyColumn, key);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        effect.fields.insert(it.key(), effectValue(it.value()));
    return effect;
}

}  // namespace simulate

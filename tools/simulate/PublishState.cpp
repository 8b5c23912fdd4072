#include "PublishState.h"

#include <QJsonArray>

#include <set>

namespace simulate {

namespace {

// A text in any other form reads back as an invalid date or moment.
const QString kDate = QStringLiteral("yyyy-MM-dd");
const QString kMoment = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

PublishPeriodKey keyOf(const QJsonObject& entry)
{
    // Missing fields give ltype 0 and invalid dates, so entries lacking all three share one key.
    return {entry.value(QStringLiteral("ltype")).toInt(),
            QDate::fromString(entry.value(QStringLiteral("date_req")).toString(), kDate),
            QDate::fromString(entry.value(QStringLiteral("date_ver")).toString(), kDate)};
}

QJsonObject keyJson(const PublishPeriodKey& key)
{
    return {{QStringLiteral("ltype"), key.ltype},
            {QStringLiteral("date_req"), key.dateReq.toString(kDate)},
            {QStringLiteral("date_ver"), key.dateVer.toString(kDate)}};
}

QList<PublishListItem> itemsOf(const QJsonArray& items)
{
    QList<PublishListItem> result;
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        const QJsonValue cena = item.value(QStringLiteral("cena"));
        // A price may be a text or a JSON number; QString::number keeps six significant digits, so
        // 100 becomes "100". Any other kind of value is an empty price.
        result.append({item.value(QStringLiteral("reqid")).toInt(),
                       cena.isString() ? cena.toString() : cena.isDouble() ? QString::number(cena.toDouble()) : QString()});
    }
    return result;
}

QJsonArray itemsJson(const QList<PublishListItem>& items)
{
    QJsonArray result;
    for (const PublishListItem& item : items) {
        QJsonObject entry{{QStringLiteral("reqid"), item.reqid}};
        // An empty price is left out, which itemsOf reads back as empty again.
        if (!item.cena.isEmpty())
            entry.insert(QStringLiteral("cena"), item.cena);
        result.append(entry);
    }
    return result;
}

}  // namespace

QString PublishPeriodKey::text() const
{
    return QStringLiteral("%1/%2/%3").arg(ltype).arg(dateReq.toString(kDate), dateVer.toString(kDate));
}

PublishState PublishState::fromJson(const QJsonObject& published)
{
    PublishState state;
    state.m_lastChange = QDateTime::fromString(published.value(QStringLiteral("last_change")).toString(), kMoment);
    for (const QJsonValue& value : published.value(QStringLiteral("periods")).toArray()) {
        const QJsonObject period = value.toObject();
        // A period without "actual" counts as actual; a repeated key keeps the last entry.
        state.m_periods[keyOf(period)] = period.value(QStringLiteral("actual")).toBool(true);
    }
    for (const QJsonValue& value : published.value(QStringLiteral("lists")).toArray()) {
        const QJsonObject list = value.toObject();
        state.m_lists[keyOf(list)] = itemsOf(list.value(QStringLiteral("items")).toArray());
    }
    for (const QJsonValue& value : published.value(QStringLiteral("file_kinds")).toArray()) {
        const int kind = value.toObject().value(QStringLiteral("id")).toInt();
        // File kinds of 1 or less are not visa kinds and are dropped.
        if (kind > 1)
            state.m_visaKinds.append(kind);
    }
    return state;
}

QJsonObject PublishState::toJson() const
{
    QJsonArray periods;
    for (const auto& [key, actual] : m_periods) {
        QJsonObject period = keyJson(key);
        period.insert(QStringLiteral("actual"), actual);
        periods.append(period);
    }
    QJsonArray lists;
    for (const auto& [key, items] : m_lists) {
        QJsonObject list = keyJson(key);
        list.insert(QStringLiteral("items"), itemsJson(items));
        lists.append(list);
    }
    // Visa kinds are not written back. An invalid last change writes an empty text.
    return {{QStringLiteral("last_change"), m_lastChange.toString(kMoment)},
            {QStringLiteral("periods"), periods},
            {QStringLiteral("lists"), lists}};
}

bool PublishState::hasPeriod(const PublishPeriodKey& key) const
{
    return m_periods.count(key) > 0;
}

QList<PublishPeriodKey> PublishState::actualPeriods(int ltype) const
{
    QList<PublishPeriodKey> result;
    for (const auto& [key, actual] : m_periods) {
        if (key.ltype == ltype && actual)
            result.append(key);
    }
    return result;
}

QList<PublishListItem> PublishState::list(const PublishPeriodKey& key) const
{
    const auto found = m_lists.find(key);
    return found == m_lists.end() ? QList<PublishListItem>() : found->second;
}

QList<PublishListItem> PublishState::newestList(int ltype) const
{
    const PublishPeriodKey* newest = nullptr;
    for (const auto& [key, items] : m_lists) {
        if (key.ltype != ltype)
            continue;
        // Latest version date wins, with ties broken by the later period start.
        if (!newest || std::make_tuple(key.dateVer, key.dateReq) > std::make_tuple(newest->dateVer, newest->dateReq))
            newest = &key;
    }
    // A source with no list gives an empty list.
    return newest ? list(*newest) : QList<PublishListItem>();
}

QList<int> PublishState::listedMedicines() const
{
    // A std::set drops repeats across lists and yields the medicines in ascending order.
    std::set<int> medicines;
    for (const auto& [key, items] : m_lists) {
        for (const PublishListItem& item : items)
            medicines.insert(item.reqid);
    }
    return QList<int>(medicines.begin(), medicines.end());
}

void PublishState::openPeriod(const PublishPeriodKey& key, const QList<PublishListItem>& items)
{
    m_periods[key] = true;
    // The period's list is replaced whole, not merged.
    m_lists[key] = items;
}

QList<PublishPeriodKey> PublishState::closeAllBut(int ltype, const QList<PublishPeriodKey>& keep)
{
    QList<PublishPeriodKey> closed;
    for (auto& [key, actual] : m_periods) {
        // Closed periods and other sources stay untouched. With an empty keep, every actual period
        // of the source closes. The keys come back in key order.
        if (key.ltype == ltype && actual && !keep.contains(key)) {
            actual = false;
            closed.append(key);
        }
    }
    return closed;
}

void PublishState::setList(const PublishPeriodKey& key, const QList<PublishListItem>& items)
{
    // Only the list changes: the period's actual flag stays as it was, and a key with no period
    // gets a list of its own.
    m_lists[key] = items;
}

}  // namespace simulate

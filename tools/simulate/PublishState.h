#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <map>
#include <tuple>

namespace simulate {

// One request period of a financing source: its start, the version date of its allowed list.
struct PublishPeriodKey {
    int ltype = 0;
    QDate dateReq;
    QDate dateVer;

    auto tied() const { return std::make_tuple(ltype, dateReq, dateVer); }
    bool operator<(const PublishPeriodKey& other) const { return tied() < other.tied(); }
    bool operator==(const PublishPeriodKey& other) const { return tied() == other.tied(); }
    QString text() const;
};

// A medicine of an allowed list; an empty price is a list entry the Department gives no price for.
struct PublishListItem {
    int reqid = 0;
    QString cena;
};

// What the Department has published of its request periods: every period of every source with
// whether it is actual, and the allowed list of each. A publish replaces a whole section, so the
// calendar keeps all of it here, changes what a period start changes, and publishes it whole.
class PublishState {
public:
    // From the stand-in's `published` answer.
    static PublishState fromJson(const QJsonObject& published);

    // The publish file: "last_change", "periods" and "lists".
    QJsonObject toJson() const;

    // What GetLastChangeDate answers; invalid when nothing says.
    QDateTime lastChange() const { return m_lastChange; }
    void setLastChange(const QDateTime& moment) { m_lastChange = moment; }

    bool hasPeriod(const PublishPeriodKey& key) const;
    QList<PublishPeriodKey> actualPeriods(int ltype) const;
    // The allowed list of the period; empty when none is published.
    QList<PublishListItem> list(const PublishPeriodKey& key) const;
    // The list of the newest version of the source (latest version date, then period start).
    QList<PublishListItem> newestList(int ltype) const;
    // Every medicine that is or was on any allowed list: the ones the Department may add.
    QList<int> listedMedicines() const;
    // The file kinds of the specialists' visas (above 1).
    QList<int> visaKinds() const { return m_visaKinds; }

    // Publishes the period as actual with its list (or makes it actual again).
    void openPeriod(const PublishPeriodKey& key, const QList<PublishListItem>& items);
    // Closes every actual period of the source but those given; returns the ones closed.
    QList<PublishPeriodKey> closeAllBut(int ltype, const QList<PublishPeriodKey>& keep);
    void setList(const PublishPeriodKey& key, const QList<PublishListItem>& items);

private:
    std::map<PublishPeriodKey, bool> m_periods;  // actual or closed
    std::map<PublishPeriodKey, QList<PublishListItem>> m_lists;
    QList<int> m_visaKinds;
    QDateTime m_lastChange;
};

}  // namespace simulate

#include "DepartmentCalendar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace simulate {

namespace {

const QList<int> kSources = {1, 2, 7};
constexpr double kListRevisionChance = 0.15;
constexpr double kAddedMedicineChance = 0.3;
constexpr double kDroppedMedicineChance = 0.15;
constexpr int kShortestList = 5;
constexpr double kBrokenPartChance = 0.07;
constexpr double kFaultChance = 0.06;

int monthIndex(const QDate& date)
{
    return date.year() * 12 + date.month();
}

// A price moved by `percent`, kept with two decimals; a list entry without price stays without.
QString movedPrice(const QString& price, double percent)
{
    bool ok = false;
    const double value = price.toDouble(&ok);
    if (price.isEmpty() || !ok)
        return price;
    const qint64 cents = qMax<qint64>(1, qRound64(value * 100.0 * (1.0 + percent / 100.0)));
    return QString::number(static_cast<double>(cents) / 100.0, 'f', 2);
}

}  // namespace

DepartmentCalendar::DepartmentCalendar(QString departmentExe, QString statePath, quint64 seed, QDate firstDay)
    : m_department(std::move(departmentExe), std::move(statePath)),
      m_dice(seed),
      m_desk(m_department, m_dice),
      m_firstDay(firstDay)
{
}

QList<PublishPeriodKey> DepartmentCalendar::actualPeriodsOn(int ltype, const QDate& date)
{
    const QDate version(date.year(), date.month(), 1);
    const PublishPeriodKey thisYear{ltype, QDate(date.year(), 1, 1), version};
    const PublishPeriodKey nextYear{ltype, QDate(date.year() + 1, 1, 1), version};
    if (date.month() <= 9)
        return {thisYear};
    if (date.month() <= 11)
        return {thisYear, nextYear};
    return {nextYear};
}

void DepartmentCalendar::morning(int day, const QDate& date)
{
    if (monthIndex(date) != m_periodMonth || date == m_firstDay) {
        m_periodMonth = monthIndex(date);
        startPeriods(date);
        publish(day, date);
    } else if (m_dice.chance(kListRevisionChance, QStringLiteral("revise lists on day %1").arg(day))) {
        reviseLists(day, date);
        publish(day, date);
    }
}

void DepartmentCalendar::evening(int day, const QDate& date)
{
    QStringList events;
    m_desk.work(day, date, published(), events);
    for (const QString& event : std::as_const(events))
        note(date, event);
    setNightSwitches(day, date);
}

QStringList DepartmentCalendar::takeEvents()
{
    return std::exchange(m_events, {});
}

PublishState& DepartmentCalendar::published()
{
    if (!m_published) {
        const QJsonDocument answer = QJsonDocument::fromJson(m_department.run(QStringLiteral("published")));
        m_published = PublishState::fromJson(answer.object());
    }
    return *m_published;
}

void DepartmentCalendar::startPeriods(const QDate& date)
{
    for (const int ltype : kSources) {
        const QList<PublishPeriodKey> wanted = actualPeriodsOn(ltype, date);
        for (const PublishPeriodKey& key : wanted)
            openVersion(key);
        for (const PublishPeriodKey& closed : published().closeAllBut(ltype, wanted))
            note(date, QStringLiteral("closed period %1").arg(closed.text()));
    }
    for (const int ltype : kSources) {
        for (const PublishPeriodKey& key : published().actualPeriods(ltype))
            note(date, QStringLiteral("actual period %1: %2 medicines").arg(key.text()).arg(published().list(key).size()));
    }
}

// The month's list of a source: the newest list with its prices moved, now and then a medicine
// more or less. A version published before (the first day may find it) stays as it is.
void DepartmentCalendar::openVersion(const PublishPeriodKey& key)
{
    PublishState& state = published();
    if (state.hasPeriod(key)) {
        state.openPeriod(key, state.list(key));
        return;
    }
    const QString subject = QStringLiteral("version %1").arg(key.text());
    QList<PublishListItem> items = state.newestList(key.ltype);
    for (PublishListItem& item : items) {
        const int percent = m_dice.between(-2, 6, subject + QStringLiteral(" price %1").arg(item.reqid));
        item.cena = movedPrice(item.cena, percent);
    }
    addMedicine(items, subject);
    if (items.size() > kShortestList && m_dice.chance(kDroppedMedicineChance, subject + QStringLiteral(" drop")))
        items.removeAt(m_dice.between(0, static_cast<int>(items.size()) - 1, subject + QStringLiteral(" dropped")));
    state.openPeriod(key, items);
}

// Now and then the Department lists one more medicine: one that is or was on another list.
void DepartmentCalendar::addMedicine(QList<PublishListItem>& items, const QString& subject)
{
    if (!m_dice.chance(kAddedMedicineChance, subject + QStringLiteral(" add")))
        return;
    QList<int> absent;
    for (const int medicine : published().listedMedicines()) {
        if (std::none_of(items.begin(), items.end(), [medicine](const PublishListItem& item) { return item.reqid == medicine; }))
            absent.append(medicine);
    }
    if (absent.isEmpty())
        return;
    const int added = absent.at(m_dice.between(0, static_cast<int>(absent.size()) - 1, subject + QStringLiteral(" added")));
    const int rubles = m_dice.between(50, 3000, subject + QStringLiteral(" new price"));
    items.append({added, QString::number(rubles) + QStringLiteral(".00")});
    std::sort(items.begin(), items.end(), [](const PublishListItem& a, const PublishListItem& b) { return a.reqid < b.reqid; });
}

// Between period starts: a source's actual lists get new prices, and now and then a medicine
// more, which the workstations' update adds to the requests of that version.
void DepartmentCalendar::reviseLists(int day, const QDate& date)
{
    const QString subject = QStringLiteral("revise lists on day %1").arg(day);
    const int ltype = kSources.at(m_dice.between(0, static_cast<int>(kSources.size()) - 1, subject + QStringLiteral(" source")));
    for (const PublishPeriodKey& key : published().actualPeriods(ltype)) {
        QList<PublishListItem> items = published().list(key);
        for (PublishListItem& item : items)
            item.cena = movedPrice(item.cena, m_dice.between(-3, 3, subject + QStringLiteral(" %1 %2").arg(key.text()).arg(item.reqid)));
        const qsizetype before = items.size();
        addMedicine(items, subject + QLatin1Char(' ') + key.text());
        published().setList(key, items);
        note(date, QStringLiteral("revised the list %1: prices moved%2")
                       .arg(key.text(), items.size() > before ? QStringLiteral(", a medicine added") : QString()));
    }
}

// One publish file per publish, kept beside the state file so a run can be replayed by hand.
void DepartmentCalendar::publish(int day, const QDate& date)
{
    const QDir folder(QFileInfo(m_department.statePath()).absoluteDir().filePath(QStringLiteral("department-calendar")));
    if (!folder.mkpath(QStringLiteral(".")))
        throw std::runtime_error("cannot make the folder " + folder.path().toStdString());
    const QString path = folder.filePath(QStringLiteral("day-%1-%2.json").arg(day, 3, 10, QLatin1Char('0')).arg(date.toString(Qt::ISODate)));
    QFile file(path);
    // The Department publishes overnight, so the workstations' first update of the day sees a
    // change; the moment never goes back, whatever was published before the calendar began.
    const QDateTime previous = published().lastChange();
    const QDateTime overnight(date, QTime(0, 0));
    const QDateTime lastChange = previous.isValid() && previous >= overnight ? previous.addSecs(1) : overnight;
    published().setLastChange(lastChange);
    const QByteArray json = QJsonDocument(published().toJson()).toJson(QJsonDocument::Indented);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(json) != json.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    file.close();
    m_department.run(QStringLiteral("publish"), {path});
    note(date, QStringLiteral("published %1").arg(QFileInfo(path).fileName()));
}

// How the Department answers the next register upload, normally the coming night's.
void DepartmentCalendar::setNightSwitches(int day, const QDate& date)
{
    const QString subject = QStringLiteral("night after day %1").arg(day);
    const double roll = m_dice.roll(subject);
    const QString clear = QStringLiteral("--clear");
    const QString method = QStringLiteral("SendWREG");
    if (roll < kBrokenPartChance) {
        const int part = m_dice.between(1, 2, subject + QStringLiteral(" part"));
        const QString text = QStringLiteral("Часть %1 отклонена Департаментом: в записях регистра найдены ошибки").arg(part);
        m_department.run(QStringLiteral("switch"), {clear, method, QStringLiteral("--refuse-part"), QStringLiteral("%1=%2").arg(part).arg(text)});
        note(date, QStringLiteral("the next register upload: part %1 refused").arg(part));
        m_nightSwitched = true;
    } else if (roll < kBrokenPartChance + kFaultChance) {
        m_department.run(QStringLiteral("switch"), {clear, method, QStringLiteral("--fault"), method, QStringLiteral("--times"), QStringLiteral("1")});
        note(date, QStringLiteral("the next register upload: the service fails once"));
        m_nightSwitched = true;
    } else if (m_nightSwitched) {
        // A switch the last night did not use up must not fall on this one.
        m_department.run(QStringLiteral("switch"), {clear, method});
        m_nightSwitched = false;
    }
}

void DepartmentCalendar::note(const QDate& date, const QString& text)
{
    m_events << date.toString(Qt::ISODate) + QLatin1Char(' ') + text;
}

}  // namespace simulate

/*
 * Plays the Department's side of the request exchange one working evening at a time. work lists
 * what the Department has received through the operator's received command and keeps one Version
 * per lpu and period in m_versions. Each version moves from notice to decide to approve as its day
 * counters fall due, and each step runs an operator command and appends a line to the caller's
 * events. Every roll names the version and its sending round, so a seed decides each sending the
 * same way. Decision moments come from nextMoment, which hands out consecutive minutes of the
 * evening per date.
 */
#include "DepartmentCalendarDesk.h"

#include "DepartmentCalendarDice.h"
#include "DepartmentCalendarOperator.h"
#include "PublishState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTime>

#include <map>

namespace simulate {

namespace {

// Probabilities for dice.chance, which says yes when the roll in [0, 1) falls below them: about 15
// of 100 decisions refuse, 35 of 100 acceptances get visas, and 30 of 100 approvals change
// quantities.
constexpr double kRefusalChance = 0.15;
constexpr double kVisaChance = 0.35;
constexpr double kChangedQuantitiesChance = 0.3;

const QStringList kRefusals = {
    QStringLiteral("Заявленное количество не обосновано численностью льготников, состоящих на учёте."),
    QStringLiteral("Превышен объём финансирования по источнику. Просим скорректировать заявку."),
    QStringLiteral("Не приложено заключение врачебной комиссии на дорогостоящие препараты."),
    QStringLiteral("Заявка оформлена не по утверждённому перечню. Уточните наименования и повторите отправку."),
};

const QStringList kVisaTexts = {
    QStringLiteral("Согласовано."),
    QStringLiteral("Согласовано с уменьшением количества."),
    QStringLiteral("Согласовано при условии представления регистра пациентов."),
    QStringLiteral("Требуется заключение врачебной комиссии."),
};

QString pickText(const QStringList& texts, const DepartmentCalendarDice& dice, const QString& subject)
{
    // The index comes from between(0, size - 1), both ends included: with four texts, any of 0 to
    // 3.
    return texts.at(dice.between(0, static_cast<int>(texts.size()) - 1, subject));
}

PublishPeriodKey periodOf(const QJsonObject& request)
{
    const QString date = QStringLiteral("yyyy-MM-dd");
    // ltype is read as text and parsed to a number (0 when unparsable); dates not in yyyy-MM-dd
    // form become invalid QDates.
    return {request.value(QStringLiteral("ltype")).toString().toInt(),
            QDate::fromString(request.value(QStringLiteral("date_req")).toString(), date),
            QDate::fromString(request.value(QStringLiteral("date_ver")).toString(), date)};
}

}  // namespace

DepartmentCalendarDesk::DepartmentCalendarDesk(DepartmentCalendarOperator& department, const DepartmentCalendarDice& dice)
    : m_department(department), m_dice(dice)
{
}

void DepartmentCalendarDesk::work(int day, const QDate& date, const PublishState& published, QStringList& events)
{
    // Output that is not a JSON object gives an empty object here, so the loop sees no requests
    // and nothing happens that evening.
    const QJsonObject received =
        QJsonDocument::fromJson(m_department.run(QStringLiteral("received"), {QStringLiteral("--requests-only")})).object();
    for (const QJsonValue& value : received.value(QStringLiteral("requests")).toArray()) {
        const QJsonObject request = value.toObject();
        const QString lpu = request.value(QStringLiteral("lpu")).toString();
        const PublishPeriodKey period = periodOf(request);
        // operator[] creates a default Version the first time an lpu and period is seen, and its
        // empty name marks it as new; later sendings land on the same entry, so rounds accumulate
        // there.
        Version& version = m_versions[lpu + QLatin1Char('/') + period.text()];
        if (version.name.isEmpty()) {
            version.name = lpu + QLatin1Char('/') + period.text();
            version.period = period;
            // The dates go in as the request's own strings, not the parsed QDates, so commands
            // name the version exactly as it was listed.
            version.key = {QStringLiteral("--lpu"), lpu, QStringLiteral("--ltype"), QString::number(period.ltype),
                           QStringLiteral("--date-req"), request.value(QStringLiteral("date_req")).toString(),
                           QStringLiteral("--date-ver"), request.value(QStringLiteral("date_ver")).toString()};
        }
        const QString state = request.value(QStringLiteral("state")).toString();
        const QString sentAt = request.value(QStringLiteral("sent_at")).toString();
        // Order matters: a sent_at unlike the remembered one (first sighting or a sending again)
        // restarts the version through notice even on its decision day, and only an unchanged
        // sending is decided. Any other state, or a counter still at -1, leaves the version alone
        // this evening.
        if (state == QLatin1String("sent") && sentAt != version.sentAt)
            notice(version, request, day, events);
        else if (state == QLatin1String("sent") && version.decideDay >= 0 && day >= version.decideDay)
            decide(version, day, date, published, events);
        else if (state == QLatin1String("accepted") && version.approveDay >= 0 && day >= version.approveDay)
            approve(version, date, published, events);
    }
}

void DepartmentCalendarDesk::notice(Version& version, const QJsonObject& request, int day, QStringList& events)
{
    version.sentAt = request.value(QStringLiteral("sent_at")).toString();
    ++version.round;
    // The subject carries the round, so a sending again rolls afresh; day 5 with a roll of 2 gives
    // decideDay 7. Clearing approveDay stops an approval pending from the earlier round.
    version.decideDay = day + m_dice.between(1, 3, QStringLiteral("delay %1 #%2").arg(version.name).arg(version.round));
    version.approveDay = -1;
    events << QStringLiteral("received request %1 (sending %2), decision on working day %3")
                  .arg(version.name)
                  .arg(version.round)
                  .arg(version.decideDay);
}

void DepartmentCalendarDesk::decide(Version& version, int day, const QDate& date, const PublishState& published,
                                    QStringList& events)
{
    const QString subject = QStringLiteral("decide %1 #%2").arg(version.name).arg(version.round);
    // Cleared first so a version still listed as sent on later evenings is not decided twice in
    // one round.
    version.decideDay = -1;
    if (m_dice.chance(kRefusalChance, subject + QStringLiteral(" refuse"))) {
        const QString text = pickText(kRefusals, m_dice, subject + QStringLiteral(" text"));
        // A refused version keeps approveDay at -1, so nothing more happens until it is sent
        // again.
        m_department.run(QStringLiteral("reject"),
                         version.key + QStringList{QStringLiteral("--text"), text, QStringLiteral("--at"), nextMoment(date)});
        events << QStringLiteral("rejected request %1: %2").arg(version.name, text);
        return;
    }
    m_department.run(QStringLiteral("accept"), version.key + QStringList{QStringLiteral("--at"), nextMoment(date)});
    version.approveDay = day + m_dice.between(1, 3, subject + QStringLiteral(" approve"));
    events << QStringLiteral("accepted request %1 for review, approval on working day %2").arg(version.name).arg(version.approveDay);
    putVisas(version, published, subject, events);
}

void DepartmentCalendarDesk::putVisas(const Version& version, const PublishState& published, const QString& subject,
                                      QStringList& events)
{
    const QList<int> kinds = published.visaKinds();
    // No visas when no kinds are published or the roll fails.
    if (kinds.isEmpty() || !m_dice.chance(kVisaChance, subject + QStringLiteral(" visa")))
        return;
    // One or two visas, never more than there are kinds; stepping on from a random first kind with
    // wraparound keeps them distinct. Kinds {3, 5, 7}, first 2, count 2 give 7 then 3.
    const int count = qMin(static_cast<int>(kinds.size()), m_dice.between(1, 2, subject + QStringLiteral(" visas")));
    const int first = m_dice.between(0, static_cast<int>(kinds.size()) - 1, subject + QStringLiteral(" first visa"));
    for (int i = 0; i < count; ++i) {
        const int kind = kinds.at((first + i) % kinds.size());
        const QString text = pickText(kVisaTexts, m_dice, subject + QStringLiteral(" visa %1").arg(kind));
        m_department.run(QStringLiteral("visa"),
                         version.key + QStringList{QStringLiteral("--kind"), QString::number(kind), QStringLiteral("--text"), text});
        events << QStringLiteral("visa of kind %1 on request %2: %3").arg(kind).arg(version.name, text);
    }
}

void DepartmentCalendarDesk::approve(Version& version, const QDate& date, const PublishState& published, QStringList& events)
{
    const QString subject = QStringLiteral("approve %1 #%2").arg(version.name).arg(version.round);
    // Cleared so the approval runs once per round.
    version.approveDay = -1;
    const QStringList changes = changedQuantities(version, published, subject);
    QStringList arguments = version.key + QStringList{QStringLiteral("--at"), nextMoment(date)};
    for (const QString& change : changes)
        arguments << QStringLiteral("--ko") << change;
    m_department.run(QStringLiteral("approve"), arguments);
    events << (changes.isEmpty() ? QStringLiteral("approved request %1 as sent").arg(version.name)
                                 : QStringLiteral("approved request %1 with changed quantities %2")
                                       .arg(version.name, changes.join(QStringLiteral(", "))));
}

QStringList DepartmentCalendarDesk::changedQuantities(const Version& version, const PublishState& published,
                                                      const QString& subject) const
{
    if (!m_dice.chance(kChangedQuantitiesChance, subject + QStringLiteral(" changes")))
        return {};
    const QList<PublishListItem> allowed = published.list(version.period);
    if (allowed.isEmpty())
        return {};
    // Keyed by reqid: two picks of one item leave only the second quantity, and the result comes
    // out ordered by reqid, so picks 12 then 4 put 4 first.
    std::map<int, int> changed;
    const int count = m_dice.between(1, 2, subject + QStringLiteral(" change count"));
    for (int i = 0; i < count; ++i) {
        const int reqid = allowed.at(m_dice.between(0, static_cast<int>(allowed.size()) - 1,
                                                   subject + QStringLiteral(" change %1").arg(i)))
                              .reqid;
        changed[reqid] = m_dice.between(1, 60, subject + QStringLiteral(" quantity %1").arg(i));
    }
    QStringList result;
    for (const auto& [reqid, quantity] : changed)
        result << QStringLiteral("%1=%2").arg(reqid).arg(quantity);
    return result;
}

QString DepartmentCalendarDesk::nextMoment(const QDate& date)
{
    // The counter restarts with each new date, so an evening's first decision is at 18:00.
    if (date != m_momentDate) {
        m_momentDate = date;
        m_momentsOnDate = 0;
    }
    // The Department decides after the institution's working day, so its moments come after
    // every sending of that day and the program sees them the next morning.
    const QTime moment = QTime(18, 0).addSecs(60 * qMin(m_momentsOnDate++, 359));
    // Decision 0 is 18:00:00 and decision 2 is 18:02:00; the cap keeps moments inside the day, so
    // from decision 359 on every one is 23:59:00.
    return QDateTime(date, moment).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

}  // namespace simulate

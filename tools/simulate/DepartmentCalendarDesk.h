#pragma once

#include "PublishState.h"

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <map>

namespace simulate {

class DepartmentCalendarDice;
class DepartmentCalendarOperator;

// The Department's desk for the requests the institution sends: each version received waits one
// to three working days, then is accepted for review (sometimes with the specialists' visas) or
// refused with a reason; an accepted one is approved one to three working days later, now and
// then with quantities the Department changed. A version sent again starts over.
class DepartmentCalendarDesk {
public:
    DepartmentCalendarDesk(DepartmentCalendarOperator& department, const DepartmentCalendarDice& dice);

    // The evening of working day `day`: reads what was received and does what is due today.
    void work(int day, const QDate& date, const PublishState& published, QStringList& events);

private:
    struct Version {
        QString name;  // lpu/ltype/period/version: the subject of its rolls and events
        PublishPeriodKey period;
        QStringList key;  // the version as the operator commands name it
        QString sentAt;
        int round = 0;
        int decideDay = -1;
        int approveDay = -1;
    };

    void notice(Version& version, const QJsonObject& request, int day, QStringList& events);
    void decide(Version& version, int day, const QDate& date, const PublishState& published, QStringList& events);
    void putVisas(const Version& version, const PublishState& published, const QString& subject, QStringList& events);
    void approve(Version& version, const QDate& date, const PublishState& published, QStringList& events);
    QStringList changedQuantities(const Version& version, const PublishState& published, const QString& subject) const;
    // The Department's moment for the next decision of the evening, a minute after the last.
    QString nextMoment(const QDate& date);

    DepartmentCalendarOperator& m_department;
    const DepartmentCalendarDice& m_dice;
    std::map<QString, Version> m_versions;
    QDate m_momentDate;
    int m_momentsOnDate = 0;
};

}  // namespace simulate

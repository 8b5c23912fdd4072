/*
 * Maps a register number to the rules for its presences and schemes. Each function decides from
 * the register number alone; only derivedSource also takes the person's own source.
 */
#include "register/PresenceRules.h"

namespace beneficiaries {

int derivedSource(int registerId, int personSource)
{
    switch (registerId) {
    case 6:
        return 2;
    case 7:
        return 1;
    case 8:
        return 7;
    default:
        return personSource;
    }
}

PresenceGroups presenceGroups(int registerId)
{
    PresenceGroups groups;
    groups.commission = registerId == 2;
    groups.endocrinologist = registerId == 3;
    groups.pulmonologist = registerId == 4;
    return groups;
}

bool diagnosisRequired(int registerId)
{
    return registerId != 7;
}

bool onePresencePerRegister(int registerId)
{
    return (registerId >= 1 && registerId <= 5) || registerId == 8;
}

bool hasDailyDose(int registerId)
{
    return registerId == 3;
}

QString doseUnit(const QString& medicineName)
{
    const QString name = medicineName.toLower();
    // Lower-casing first makes the match case-insensitive, so any name containing either stem
    // anywhere, such as "Инсуман Рапид", gets "ед.".
    return name.contains(QStringLiteral("инсулин")) || name.contains(QStringLiteral("инсуман")) ? QStringLiteral("ед.")
                                                                                               : QStringLiteral("табл.");
}

}  // namespace beneficiaries

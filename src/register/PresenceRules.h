#pragma once

#include <QString>

namespace beneficiaries {

// The rules the register numbers carry (WREG_SP_REG.IDREG): which financing source a presence
// or a scheme of a register belongs to, which groups its card shows and what it requires.

// The source of a presence or scheme: the regional benefit register (6) is regional, the
// federal one (7) federal, the circulatory-disease register (8) BSK; any other register takes
// the person's own source.
int derivedSource(int registerId, int personSource);

// The groups of the presence card beside the patient's information.
struct PresenceGroups {
    bool commission = false;       // register 2: the medical commission's certificate, place of residence
    bool pulmonologist = false;    // register 4
    bool endocrinologist = false;  // register 3
};
PresenceGroups presenceGroups(int registerId);

// The federal benefit register keeps persons without a diagnosis; every other needs one with
// the date it was established.
bool diagnosisRequired(int registerId);

// Registers 1 to 5 and 8 hold one open presence per person and source; the others one per
// person, source and diagnosis.
bool onePresencePerRegister(int registerId);

// Schemes of the diabetes register carry a daily dose.
bool hasDailyDose(int registerId);

// The unit of a daily dose: units for insulins, tablets for everything else.
QString doseUnit(const QString& medicineName);

}  // namespace beneficiaries

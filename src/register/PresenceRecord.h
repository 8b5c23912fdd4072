#pragma once

#include <QDate>
#include <QString>

namespace beneficiaries {

// One presence of a person in a disease register (a WREG_PEOPLEREG row) as the presence card
// edits it. The clinical fields that a register's card does not show keep what was stored.
struct PresenceRecord {
    qint64 idpreg = 0;  // 0 for a new presence
    qint64 idp = 0;
    int idreg = 0;
    int ltype = 0;      // derived from the register and the person's source
    QString diagnosis;  // MKB
    QDate diagnosed;    // DSYEAR
    QDate start;        // DATE_B
    bool excluded = false;  // "Дата исключения" is ticked
    QDate end;          // DATE_E

    // Register 2.
    QString commissionNumber;  // SPRAV_VK
    QDate commissionDate;      // DATE_EDIT
    bool atResidence = false;  // PLACEOFRESIDENCE

    // Registers 3 and 4: the specialist who follows the person.
    QString doctorSurname;
    QString doctorName;
    QString doctorPatronymic;
    QDate consultation;        // DATADOCTOR
    QString hospitalisations;  // HOSPITAL
    QString hba1c;             // HBALC: glycated haemoglobin (3), FEV1 % (4)
    QString glucose;           // GLUKOZAKROV: fasting glucose (3), Tiffeneau index (4)
    QString bodyMassIndex;     // IMT
    QString enmg;              // ENMG conclusion
    QDate enmgDate;            // DATAENMG
};

}  // namespace beneficiaries

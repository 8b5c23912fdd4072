#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace beneficiaries {

// One treatment scheme (a WREG_LS row) as the scheme card edits it. Quantities are packs with
// two decimals; an empty field is nothing, not zero.
struct SchemeRecord {
    qint64 idl = 0;       // 0 for a new (or copied) scheme
    qint64 idp = 0;
    qint64 medicine = 0;  // IDLS, SP_REQ.ID; 0 when none is chosen
    int idreg = 0;
    std::optional<qint64> idpreg;  // the presence; empty in old rows until one is chosen
    int ltype = 0;
    QDate start;          // DATEADDEDIT
    bool actual = true;   // TOPICAL "+"
    QDate end;            // DATE_E
    std::optional<int> closeReason;  // REASONCLOSE, SP_REQREASON.ID
    std::optional<double> daily;        // KOLDAY, register 3 only
    std::optional<double> month;        // KOLMONTH
    std::optional<double> untilYearEnd; // KOLHALFYEAR
    std::optional<double> twelveMonths; // KOLLSNEW
    std::optional<double> issuedLastYear;  // KOLLAST

    // Carried as they are: the reason the scheme was created, and the unit and year of schemes
    // taken over from the previous register program.
    QVariant createReason;  // REASONCREATE
    QVariant unit;          // EDIZM
    QVariant yearNew;       // YEARNEW
};

// One current presence of the person, as the card's register drop-down offers it.
struct SchemePresence {
    qint64 idpreg = 0;
    int idreg = 0;
    QString text;  // register name, diagnosis, start date "-" end date or "..."
};

}  // namespace beneficiaries

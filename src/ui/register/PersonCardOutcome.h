#pragma once

#include <QString>

#include <functional>

namespace ui {

// How the person card ended: saved (the person's key), the person found already in the register
// (that person's key), or closed without saving.
struct PersonCardOutcome {
    enum class Kind { Cancelled, Saved, Found };
    Kind kind = Kind::Cancelled;
    qint64 idp = 0;
};

// Opens the card for person `idp` (0: a new one) of financing source `source`; a new federal
// person may come from the Pension Fund register's row `pensionKey` ("SS|DATE_REG").
using PersonCardOpener = std::function<PersonCardOutcome(qint64 idp, int source, const QString& pensionKey)>;

}  // namespace ui

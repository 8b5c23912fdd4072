#pragma once

#include "core/grid/LookupList.h"
#include "register/PresenceRecord.h"

namespace core {
struct RunState;
}
namespace db {
class Database;
}

namespace beneficiaries {

// The work of the register choice ("Выбрите регистр") and of the presence card ("Заполнение
// данных о регистре"): the registers a window source offers, the diagnoses a register allows,
// the source fixed by the register, the duplicate and closing guards, and the save of the row
// with its journal line. Refusals are thrown as core::AppError; a failed save leaves nothing
// written.
class PresenceCard {
public:
    PresenceCard(db::Database& database, const core::RunState& state);

    // The registers offered while the window shows `windowSource`: the federal benefit
    // register (7) is not offered to regional persons, the BSK register (8) not to federal ones.
    core::grid::LookupList registerChoices(int windowSource) const;

    // A new presence of person `idp` (whose own source is `personSource`) in register `idreg`.
    PresenceRecord blank(qint64 idp, int personSource, int idreg) const;
    PresenceRecord load(qint64 idpreg) const;

    // The live diagnoses the presence's register allows for its source (WREG_MKBR), all live
    // diagnoses when the register has no rule: code / code and name.
    core::grid::LookupList diagnoses(const PresenceRecord& record) const;

    // "ОК": the duplicate test, the required fields, the closing guard, then the row and its
    // journal line; the presence's key.
    qint64 save(PresenceRecord& record);

private:
    void refuseDuplicate(const PresenceRecord& record) const;
    void checkRequiredFields(const PresenceRecord& record) const;
    void refuseClosingWithActualSchemes(const PresenceRecord& record) const;
    void write(PresenceRecord& record, bool isNew);

    db::Database& m_database;
    const core::RunState& m_state;
};

}  // namespace beneficiaries

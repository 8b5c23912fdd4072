#pragma once

#include "core/grid/LookupList.h"
#include "register/SchemeRecord.h"

#include <QVector>

#include <optional>

namespace core {
class Prompts;
struct RunState;
}  // namespace core
namespace db {
class Database;
}

namespace beneficiaries {

// The work of the scheme card ("Заполнение карточки схемы лечения") for one opening: a new
// scheme, a copy of another, or an edit. It remembers what the opening fixed (the earliest start
// a new scheme may have, whether the scheme had an end date, its register, the source of a
// presence chosen since), offers the card's lists, and saves: the duplicate and same-INN
// tests, the register change question, the presence check, the prescription question when the
// scheme ends, the required fields, then the row with its journal line. Questions go to
// `prompts`; refusals are thrown as core::AppError and leave nothing written.
class SchemeCard {
public:
    // How far back a new scheme may start.
    static constexpr int kNewSchemeDaysBack = 14;

    SchemeCard(db::Database& database, core::Prompts& prompts, const core::RunState& state);

    // A new scheme under the selected presence (`presenceSource` is the presence's source).
    SchemeRecord openNew(qint64 idp, int presenceSource, qint64 idpreg, int idreg);
    // A new scheme with the medicine, presence and quantities of scheme `sourceIdl`; it starts
    // actual, with no start date. The attached files stay with the source scheme.
    SchemeRecord openCopy(qint64 idp, int presenceSource, qint64 idpreg, int idreg, qint64 sourceIdl);
    SchemeRecord openEdit(qint64 idl);

    bool isNew() const { return m_isNew; }
    std::optional<QDate> minimumStart() const { return m_minimumStart; }
    // False when an old scheme without a presence has exactly one that fits: it is taken.
    bool presenceChoiceEnabled() const { return m_presenceChoiceEnabled; }
    // The twelve-month quantity is set for a new scheme, and changed only in its start year.
    bool twelveMonthsEditable(const SchemeRecord& record) const;
    // The source shown in bold: the one of the presence chosen since opening, else the scheme's.
    int shownSource(const SchemeRecord& record) const;

    // The person's current presences (only those of the scheme's register when an old scheme
    // had several to choose from).
    QVector<SchemePresence> presences() const;
    // The medicines of the latest request list of `ltype`, and the scheme's own: id / name.
    core::grid::LookupList medicines(int ltype, qint64 ownMedicine) const;
    // The live closing reasons: id / name.
    core::grid::LookupList closingReasons() const;

    // The user chose presence `idpreg` in the register drop-down: the scheme goes to its register
    // and, for the medicine list, to the source that register fixes.
    void choosePresence(SchemeRecord& record, qint64 idpreg);
    // "схема актуальна": an actual scheme has no end date, closing reason or issued quantity.
    static void setActual(SchemeRecord& record, bool actual);
    // The message for a start date earlier than a new scheme may have; nothing when it may.
    std::optional<QString> earlyStartMessage(const QDate& start) const;

    // "ОК". The scheme's key, or nothing when the user declined a question (the card stays open).
    std::optional<qint64> save(SchemeRecord& record);

private:
    SchemeRecord fromRow(qint64 idl) const;
    void findPresenceOfOldScheme(SchemeRecord& record);
    void refuseExactDuplicate(const SchemeRecord& record) const;
    bool sameInternationalNameAccepted(const SchemeRecord& record) const;
    bool registerChangeAccepted(SchemeRecord& record) const;
    void refuseWithoutPresence(const SchemeRecord& record) const;
    bool endingAccepted(const SchemeRecord& record) const;
    void checkBeforeWriting(const SchemeRecord& record) const;
    void write(SchemeRecord& record, bool isNew);
    int personSource() const;

    db::Database& m_database;
    core::Prompts& m_prompts;
    const core::RunState& m_state;
    qint64 m_idp = 0;
    bool m_isNew = true;
    std::optional<QDate> m_minimumStart;
    bool m_hadNoEnd = true;
    int m_openedRegister = 0;
    std::optional<int> m_chosenSource;
    std::optional<int> m_registerLimit;
    bool m_presenceChoiceEnabled = true;
};

}  // namespace beneficiaries

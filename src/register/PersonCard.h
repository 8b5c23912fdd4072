#pragma once

#include "register/PersonRecord.h"

#include <QString>

#include <optional>
#include <variant>

namespace core {
class Prompts;
struct RunState;
}  // namespace core
namespace db {
class Database;
}

namespace beneficiaries {

// The person card's work ("Заполнение карточки пациента"): reading a person, prefilling one
// from the Pension Fund register, checking the documents, refusing duplicates across the whole
// register, guarding a change of the financing source, and saving the person with the first
// category and a journal line in one step of the shared transaction. Questions and messages go
// to `prompts`; refusals that end the save are thrown as core::AppError.
class PersonCard {
public:
    // `windowSource` is the financing source the register window shows ("1" or "2").
    PersonCard(db::Database& database, core::Prompts& prompts, const core::RunState& state, int windowSource);

    // A new person of the window's source, with a first category to fill.
    PersonRecord blank() const;
    // The person as stored; the category part is asked for only when the person has no live
    // category at all.
    PersonRecord load(qint64 idp) const;
    // A new person from the Pension Fund register's row "SS|DATE_REG": the prefilled card, or the
    // key of a live person with the same names and birth date or the same SNILS, who is not
    // entered again.
    std::variant<PersonRecord, qint64> fromPensionFund(const QString& key) const;

    // "ОК": the checks in their order, then the save. The key of the saved person, or nothing when
    // a check's message was shown or a question was declined (the card stays open).
    std::optional<qint64> save(PersonRecord& record);

    // "Проверить правильность контрольной суммы СНИЛС".
    QString snilsCheckText(const QString& snils) const;
    // "Сверить СНИЛС с регистром Пенсионного фонда".
    QString pensionFundComparison(const PersonRecord& record) const;
    // "Заполнить категорию льготности из регистра Пенсионного фонда": the category code found,
    // nothing when the register does not know the person (the message is shown) or gives no
    // category of ours.
    std::optional<QString> pensionFundCategory(const PersonRecord& record) const;

private:
    bool documentsAccepted(const PersonRecord& record) const;
    bool confirmedByUser(const PersonRecord& record) const;
    void refuseDuplicate(const PersonRecord& record) const;
    bool sourceChangeAllowed(const PersonRecord& record) const;
    void checkRequiredFields(const PersonRecord& record) const;
    void write(PersonRecord& record, bool isNew);
    void writePerson(const PersonRecord& record, bool isNew);
    void writeCategory(PersonRecord& record);
    void writeJournal(const PersonRecord& record, bool isNew);

    db::Database& m_database;
    core::Prompts& m_prompts;
    const core::RunState& m_state;
    int m_windowSource;
};

}  // namespace beneficiaries

#pragma once

#include "core/grid/LookupList.h"
#include "register/CategoryRecord.h"

#include <optional>

namespace core {
class Prompts;
struct RunState;
}  // namespace core
namespace db {
class Database;
}

namespace beneficiaries {

// The work of the category dialog ("Заполение категории "): the categories the window's source
// offers, the category the Pension Fund register gives a federal person, the required fields,
// and the save of the row with its journal line. Refusals are thrown as core::AppError; a failed
// save leaves nothing written.
class CategoryCard {
public:
    // `windowSource` is the financing source the register window shows ("1" or "2").
    CategoryCard(db::Database& database, core::Prompts& prompts, const core::RunState& state, int windowSource);

    CategoryRecord blank(qint64 idp) const;
    CategoryRecord load(qint64 idpc) const;

    // The live categories of the source's register codes, without 901.
    core::grid::LookupList categories() const;

    // "Заполнить категорию льготности из регистра Пенсионного фонда": the category of ours whose
    // code list holds the register's code for this person; nothing when the register does not
    // know the person (the message is shown) or when no category lists the code.
    std::optional<QString> pensionFundCategory(qint64 idp) const;

    // "ОК": the required fields, then the row and its journal line; the category's key.
    qint64 save(CategoryRecord& record);

private:
    void checkRequiredFields(const CategoryRecord& record) const;
    void write(CategoryRecord& record, bool isNew);

    db::Database& m_database;
    core::Prompts& m_prompts;
    const core::RunState& m_state;
    int m_windowSource;
};

}  // namespace beneficiaries

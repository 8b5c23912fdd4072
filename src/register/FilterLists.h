#pragma once

#include "core/grid/LookupList.h"

#include <QString>

namespace db {
class Database;
}

namespace beneficiaries {

// The items of the register window's filter lists (shown text and key), each starting with the
// item that filters nothing.
namespace filterlists {

core::grid::LookupList sources();        // "федеральный" / 1, "региональный" / 2
core::grid::LookupList registers(db::Database& database);
core::grid::LookupList internationalNames(db::Database& database);
core::grid::LookupList diagnosisGroups(db::Database& database);
core::grid::LookupList categories(db::Database& database);
core::grid::LookupList departments(db::Database& database);
core::grid::LookupList military();
// The medicines of the live schemes of the institution's live persons of one source.
core::grid::LookupList medicines(db::Database& database, const QString& institutionId, const QString& ltype);

// The categories a person card of source `ltype` offers: those of the source's register codes,
// without 901 and 757.
core::grid::LookupList cardCategories(db::Database& database, const QString& ltype);
// Every live diagnosis: code / code and name.
core::grid::LookupList diagnoses(db::Database& database);

}  // namespace filterlists

}  // namespace beneficiaries

#pragma once

#include "core/grid/LookupList.h"

#include <QString>

namespace db {
class Database;
}

namespace beneficiaries::summarylists {

// The items of the summary register's lists, each but the sources starting with "<Все>" / "0".
core::grid::LookupList sources();  // "федеральный" / 1, "региональный" / 2, "БСК" / 7
core::grid::LookupList registers(db::Database& database);
core::grid::LookupList departments(db::Database& database);
core::grid::LookupList internationalNames(db::Database& database);  // with "<Без МНН>" / "-1"
core::grid::LookupList diseaseGroups(db::Database& database);       // key: the group's code list
core::grid::LookupList categories(db::Database& database, int ltype);
core::grid::LookupList medicines(db::Database& database, const QString& institutionId, int ltype);

}  // namespace beneficiaries::summarylists

#pragma once

#include <QString>

#include <optional>

namespace db {
class Database;
}

namespace beneficiaries {

// The federal category of ours that stands for the Pension Fund register's category code: a
// category lists the codes it stands for in S_KATL.CODES, separated by commas, and a code
// matches only a whole item of that list ("1" is not found in "10,11"). The first such category
// by code; nothing when none lists it or the code is empty.
std::optional<QString> categoryOfPensionCode(db::Database& database, const QString& pensionCode);

}  // namespace beneficiaries

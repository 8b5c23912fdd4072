#pragma once

#include <QString>

namespace core {
class SettingsList;
}
namespace db {
class Database;
}

namespace exchange {

// Replaces a named setting in table SPARAMS (in the shared transaction, not committed) and in
// the settings list of the run.
void storeSetting(db::Database& database, core::SettingsList& settings, const QString& key, const QString& value);

}  // namespace exchange

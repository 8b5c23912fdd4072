#pragma once

namespace db {
class Database;
}

namespace core {

class SettingsList;

// Reads table SPARAMS into the list and fills the keys the program derives when they are empty:
// "LPU" from the institution whose registration number the sibling program keeps in
// "@PEOPLE-C_OGRN", "ServicePassword" from the sibling's "Stavrel-Password", and
// "ActualDate_Req_BSK" = "2020-01-01". A derived key is stored at once (commit-retaining).
void reloadSettings(db::Database& database, SettingsList& settings);

}  // namespace core

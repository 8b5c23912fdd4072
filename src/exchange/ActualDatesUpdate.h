#pragma once

namespace core {
class SettingsList;
}
namespace db {
class Database;
}

namespace exchange {

class HttpTransport;

// Brings the periods the Department accepts requests for (GetActualReqDates) into the settings
// ActualDate_Req_Fed ... ActualDate_Ver_BSK, in table SPARAMS and in the settings list, and
// commits (retaining). The federal and regional lists must be in the answer; BSK lists are
// left as they are when the service does not send them. Nothing is written unless the whole
// answer is readable.
void updateActualDates(db::Database& database, HttpTransport& transport, core::SettingsList& settings);

}  // namespace exchange

#pragma once

#include <QPair>
#include <QString>
#include <QVector>

namespace core {
class SettingsList;
}
namespace db {
class Database;
}

namespace exchange {

class HttpTransport;

// The periods the Department accepts requests for, as settings ActualDate_Req_Fed ...
// ActualDate_Ver_BSK with their values.
using ActualDates = QVector<QPair<QString, QString>>;

// Asks the service for the periods (GetActualReqDates). The federal and regional lists must be
// in the answer; BSK lists are left out when the service does not send them. Writes nothing.
ActualDates readActualDates(HttpTransport& transport);

// Stores the periods in table SPARAMS and in the settings list; the caller commits them with
// the rest of its update.
void storeActualDates(db::Database& database, core::SettingsList& settings, const ActualDates& dates);

}  // namespace exchange

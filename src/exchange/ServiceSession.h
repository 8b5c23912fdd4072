#pragma once

#include <QString>

namespace db {
class Database;
}

namespace exchange {

class HttpTransport;
class StepTracker;

// What the exchanges of one run share: the connection, the transport, the service password,
// the user the journal names, and the step tracker.
struct ServiceSession {
    db::Database& database;
    HttpTransport& transport;
    QString password;  // the setting ServicePassword
    QString userName;  // userName
    StepTracker& steps;
};

}  // namespace exchange

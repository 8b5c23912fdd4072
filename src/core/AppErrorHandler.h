#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace db {
class Database;
}

namespace core {

class Prompts;

// The program-wide handler of errors that reach the event loop (or end a start-up step):
// decides what the user reads and where. A CHECK constraint with a text in DB_CHECKS is shown
// as an input error; other server errors are written to "ErrorLog.txt" and shown in the server
// error dialog, or, when the link to the server is gone, end the program after saying so; the
// program's own errors are shown with their Russian message.
class AppErrorHandler {
public:
    // `exitProcess` ends the process at once (the application passes one that never returns;
    // tests record the call).
    AppErrorHandler(db::Database& database, Prompts& prompts, QString errorLogPath, std::function<void()> exitProcess);

    void handle(const std::exception& error);

    // The user's text for a violated CHECK constraint (from DB_CHECKS), or empty.
    QString checkConstraintText(const std::exception& error);

private:
    db::Database& m_database;
    Prompts& m_prompts;
    QString m_errorLogPath;
    std::function<void()> m_exitProcess;
};

}  // namespace core

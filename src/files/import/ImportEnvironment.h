#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace db {
class Database;
}

namespace core {
class DataModule;
class Prompts;
}  // namespace core

namespace files {

// What a load works with: the shared connection and its transaction, the user's prompts, the
// user the journal names, the log file "Import_log.txt" the results are appended to, and the
// text of a violated CHECK constraint for the log (empty when it has none).
struct ImportEnvironment {
    db::Database& database;
    core::Prompts& prompts;
    QString userName;
    QString logFile;
    std::function<QString(const std::exception&)> checkText;
};

// The log file beside the settings file, where the program's other files live.
QString importLogFile(const QString& dataDir);

// The environment of the data module's connection and logged-in user.
ImportEnvironment importEnvironment(core::DataModule& module);

}  // namespace files

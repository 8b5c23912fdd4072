#pragma once

#include <string>

class QJsonObject;

namespace department {

class SqliteDb;

// Loads a publish file (README.md describes it) into the state file. Every section present
// replaces what was published before under that name; absent sections stay as they were.
// The whole file goes in one transaction and is checked for dangling references first.
class Publisher {
public:
    explicit Publisher(SqliteDb& db);

    void publishFile(const std::string& path);
    void publish(const QJsonObject& root);

private:
    void institutions(const QJsonObject& root);
    void groups(const QJsonObject& root);
    void mnn(const QJsonObject& root);
    void medicines(const QJsonObject& root);
    void namedIds(const QJsonObject& root, const char* section, const char* table);
    void periods(const QJsonObject& root);
    void lists(const QJsonObject& root);
    void approved(const QJsonObject& root);
    void checkReferences();

    SqliteDb& db_;
};

} // namespace department

#pragma once

#include <string>

namespace department {

class SqliteDb;

// What the Department has published of the request periods, as a publish file: the sections
// "last_change", "periods", "lists" and "file_kinds" exactly as they are held. An operator (or
// the simulation's calendar) edits it and publishes it back without losing the lists it did not
// touch, since a published section replaces everything under its name.
class PublishedReport {
public:
    explicit PublishedReport(SqliteDb& db);

    std::string published();

private:
    SqliteDb& db_;
};

} // namespace department

#pragma once

#include <initializer_list>

namespace department {

class SoapAnswer;
class SqliteStatement;

// Writes every row of a query as one record element of the answer, column i as the field
// named fields[i]. A NULL column leaves its field out: that is how optional fields travel.
class RecordWriter {
public:
    static void write(SqliteStatement& rows, SoapAnswer& answer, const char* record,
                      std::initializer_list<const char*> fields);
};

} // namespace department

/*
 * Turns each query row into one record of the answer and adds the fields by column position. A
 * NULL column is skipped, which leaves that optional field out of the record.
 */
#include "RecordWriter.h"

#include "SoapAnswer.h"
#include "SqliteStatement.h"

namespace department {

void RecordWriter::write(SqliteStatement& rows, SoapAnswer& answer, const char* record,
                         std::initializer_list<const char*> fields)
{
    while (rows.next()) {
        pugi::xml_node node = answer.addRecord(record);
        int column = 0;
        for (const char* field : fields) {
            if (!rows.isNull(column))
                SoapAnswer::addField(node, field, rows.text(column));
            ++column;
        }
    }
}

} // namespace department

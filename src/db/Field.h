#pragma once

#include <QString>

namespace db {

enum class FieldType { Integer, Numeric, Float, Text, Date, Time, Timestamp, TextBlob, BinaryBlob, Boolean, Bytes };

// One column of a result or one parameter of a statement, as the server describes it.
struct Field {
    QString name;      // the alias the statement gives, upper case unless quoted
    QString relation;  // the table it comes from, empty for expressions
    QString column;    // the column of that table
    FieldType type = FieldType::Text;
    int scale = 0;     // decimals of a Numeric
    int length = 0;    // characters of a Text, bytes of Bytes
    bool nullable = true;
};

}  // namespace db

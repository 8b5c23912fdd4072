#pragma once

#include <QString>
#include <QVector>

namespace exchange {

// How a field of a reference record becomes a statement value.
enum class FieldRule {
    Required,               // a missing element is a structure error
    NullWhenAbsentOrEmpty,  // null unless present with a text
    DashWhenAbsent,         // '-' when absent (the flags of medicines)
    NullWhenAbsent,         // null when absent, the text (even empty) when present
};

struct ReferenceField {
    QString element;    // the element of the record
    QString parameter;  // the statement parameter it fills
    FieldRule rule = FieldRule::Required;
    QString missing;    // the structure-error text of a missing required field
};

// One reference table refreshed from the service: the method and record that bring it, the
// statements that read it, write one row and mark one row deleted, and the texts of its
// structure errors. The first field is the key.
struct ReferenceTable {
    QString method;
    QString record;
    QString missingResponse;
    QString missingResult;
    QString missingRecord;
    QString selectAll;       // the columns of `fields` in their order, then DEL, of every row
    QString findKey;         // the stored key of the key parameter, as the server matches it
    QString update;          // revives and rewrites the row of the key
    QString insert;
    QString markKeyDeleted;  // marks the row of the key parameter deleted
    QVector<ReferenceField> fields;
    // The refusal of an answer without records; empty for a table the Department may leave
    // empty.
    QString emptyAnswer;
};

// Justifications, kinds of request records, international names, medicine groups, medicines.
// The Department may send no justifications or record kinds at all; the names, groups and
// medicines are never empty in a real answer, so an empty one is refused.
const ReferenceTable& reasonsReference();
const ReferenceTable& fileKindsReference();
const ReferenceTable& internationalNamesReference();
const ReferenceTable& groupsReference();
const ReferenceTable& medicinesReference();

}  // namespace exchange

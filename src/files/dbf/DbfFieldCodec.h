#pragma once

#include "files/dbf/DbfCodePage.h"
#include "files/dbf/DbfFieldDef.h"

#include <QByteArray>
#include <QString>

namespace files {

// The program's own formats for DBF values: dates "dd.MM.yyyy" and ',' as the decimal
// separator, whatever the environment says.
inline constexpr QChar kDbfDecimalSeparator = u',';

// The text of a field as the program sees it, from exactly `field.length` bytes: character
// fields lose trailing blanks and are decoded by the file's code page, other fields lose blanks
// on both sides; dates "yyyymmdd" become "dd.mm.yyyy", numbers get ',' for '.', logical fields
// become "True", "False" or nothing.
QString dbfFieldText(const DbfFieldDef& field, const char* bytes, DbfCodePage page);

// The bytes a text is stored as in a field, exactly `field.length` of them, or why it cannot be.
struct DbfFieldValue {
    enum class Status { Stored, Empty, TooLong, BadData };
    Status status = Status::Empty;
    QByteArray bytes;
    QString reason;  // for BadData: what the conversion could not understand; for a number that
                     // is TooLong: the number, the field and its width
};

// Converts a text for a field: trailing blanks are cut; an empty text leaves the field as it was
// (Empty); dates are read "dd.MM.yyyy", numbers with '.' or ',' and rounded to the field's
// decimals, logical fields take "TRUE"/"YES"/"FALSE"/"NO"; in an OEM file "І" and "і" become
// the Latin "I" and "i", which DOS 866 lacks. Numbers are right-aligned, the rest left-aligned.
// A text or a number that does not fit the field is TooLong, never cut.
DbfFieldValue dbfFieldValue(const DbfFieldDef& field, const QString& text, DbfCodePage page);

}  // namespace files

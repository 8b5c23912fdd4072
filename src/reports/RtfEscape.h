#pragma once

#include <QByteArray>
#include <QString>

namespace reports {

// The escaping rules of the template RTF documents. Both work on the Windows-1251 bytes of the
// text (the documents are written in that code page, font charset 204). A character the code
// page has no byte for is written as an RTF Unicode escape, so nothing is lost.

// Template text (titles, captions, placeholders): CR becomes "\par " followed by the CR, LF is
// dropped, \ { } get a backslash, Ё ё and А..я become \'xx with lower-case hex digits, and so
// does №; every other byte is copied.
QByteArray rtfTemplateText(const QString& text);

// A field value: the same rules, but Ё ё and А..я are copied as bytes (only № becomes \'b9).
// A value whose first character is a backslash is RTF already and is copied without escaping.
QByteArray rtfValueText(const QString& text);
// The same for a value that is already Windows-1251 bytes (a text kept in a binary blob).
QByteArray rtfValueBytes(const QByteArray& bytes);

// The text as Windows-1251 bytes without escaping; unknown characters as Unicode escapes.
QByteArray rtfRawText(const QString& text);

}  // namespace reports

#pragma once

#include <QString>

namespace exchange {

// The text as an XML 1.0 document may carry it. XML 1.0 allows tab, line feed, carriage return
// and everything from U+0020 on, but for U+FFFE, U+FFFF and halves of surrogate pairs that stand
// alone; not even a character reference may name the others, and a strict reader refuses the
// whole document for one of them. Such characters come from old data (a name typed with a
// control key, a field copied from a DOS program) and mean nothing to the reader: the vertical
// tab and the form feed, which separate words as a line break does, become a blank, the rest
// are left out.
QString xmlAllowedText(const QString& text);

}  // namespace exchange

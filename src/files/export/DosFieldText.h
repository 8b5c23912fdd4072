#pragma once

#include <QString>

namespace files {

// The text a character field of a DOS file receives for a value of the database.
struct DosFieldText {
    QString text;
    bool changed = false;  // some character had to be written otherwise
};

// Makes a Windows text fit the DOS page, as the export's code-page conversion always did
// without ever failing: characters the page holds stay as they are (Ё, №, °, ...); typography
// and the common signs it lacks get a close plain form ("®" "(R)", "™" "(TM)", "©" "(C)",
// "€" "EUR", "§" "п."); anything else becomes "?". When the plain forms would make the text
// longer than `fieldLength` while the text itself fits, each missing character takes one
// character instead ("?" where no single one is close), so that nothing is cut.
DosFieldText dosFieldText(const QString& text, int fieldLength);

}  // namespace files

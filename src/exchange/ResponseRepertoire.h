#pragma once

#include <QByteArray>

namespace exchange {

// Everything the service says ends up in the database's WIN1251: in the UTF-8 answer, every
// character that code page cannot hold, and every byte that is not valid UTF-8, becomes "?".
// Works in place (the text only shrinks), so a large answer is never copied.
void keepWin1251Repertoire(QByteArray& utf8);

}  // namespace exchange

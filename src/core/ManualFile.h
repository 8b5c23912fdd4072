#pragma once

#include <QString>

namespace core {

// The user's manual the "Руководство" commands open: a copy beside the program under the name
// earlier versions shipped (`legacyName`, e.g. "Руководство.doc"), else the manual of an
// installed program in its documentation folder (../share/doc/parvenox/Руководство.html), else
// one beside the program in that form. Empty when there is none.
QString findManual(const QString& executableDir, const QString& legacyName);

}  // namespace core

#pragma once

#include <QString>
#include <QVariant>

namespace core {

// The text without the characters a file name cannot hold on the workstations the documents
// travel to: \ / : * ? " < > |. Everything else stays.
QString safeFileName(const QString& text);

// A field's text; for display, its first 100 characters with every CR and LF made a blank.
QString fieldText(const QVariant& value, bool display);

// The month's name in lower case, nominative ("январь") or genitive ("января"); for a number
// outside 1..12 the `unchanged` text comes back.
QString monthName(int month, bool genitive, const QString& unchanged = {});

// The text in double quotes, as messages name a request, a file or a value.
QString quoted(const QString& text);

}  // namespace core

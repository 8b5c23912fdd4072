#pragma once

#include <QString>

#include <ostream>

// GoogleTest prints QString values as their text, so a failing comparison of Russian messages
// can be read.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

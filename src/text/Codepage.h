#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace text {

// The single-byte code pages the program meets: the shared database and the Department's files
// speak Windows-1251, DBF files of the sibling program are in DOS 866.
enum class Codepage { Win1251, Dos866 };

// Decodes bytes of the code page. Never fails: every byte of both pages has a character
// (the one undefined byte of Windows-1251 becomes U+FFFD).
QString decode(const QByteArray& bytes, Codepage page = Codepage::Win1251);

// Encodes text into the code page. Returns nothing when a character has no byte there;
// `badChar` then receives the first such character.
std::optional<QByteArray> encode(const QString& text, Codepage page = Codepage::Win1251,
                                 QChar* badChar = nullptr);

// The byte of one character in the code page, nothing when the page lacks it.
std::optional<char> encodeChar(QChar ch, Codepage page = Codepage::Win1251);

// Encodes text, replacing every character the page cannot hold by `replacement`.
QByteArray encodeLossy(const QString& text, Codepage page = Codepage::Win1251, char replacement = '?');

// Whether the code page has a byte for this Unicode code point.
bool canEncode(char32_t codePoint, Codepage page = Codepage::Win1251);

}  // namespace text

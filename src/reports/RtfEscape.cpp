#include "reports/RtfEscape.h"

#include "text/Codepage.h"

namespace reports {
namespace {

enum class Rules { Template, Value, Raw };

bool isCyrillicLetterByte(unsigned char byte)
{
    return byte == 0xA8 || byte == 0xB8 || byte >= 0xC0;  // Ё, ё, А..я
}

void appendHex(QByteArray& out, unsigned char byte)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\'";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

void appendByte(QByteArray& out, unsigned char byte, Rules rules)
{
    if (rules == Rules::Raw) {
        out += static_cast<char>(byte);
        return;
    }
    switch (byte) {
    case '\r':
        out += "\\par \r";
        return;
    case '\n':
        return;
    case '\\':
    case '{':
    case '}':
        out += '\\';
        out += static_cast<char>(byte);
        return;
    case 0xB9:  // №
        appendHex(out, byte);
        return;
    default:
        break;
    }
    if (rules == Rules::Template && isCyrillicLetterByte(byte))
        appendHex(out, byte);
    else
        out += static_cast<char>(byte);
}

// A character outside the code page: its UTF-16 unit as a signed \u escape with "?" for
// readers that do not know Unicode.
void appendUnicode(QByteArray& out, QChar c)
{
    out += "\\u" + QByteArray::number(static_cast<qint16>(c.unicode())) + '?';
}

QByteArray escaped(const QString& text, Rules rules)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 4);
    // Character by character: one the page lacks becomes a \u escape, the rest keep their bytes.
    for (const QChar c : text) {
        if (const auto byte = text::encodeChar(c, text::Codepage::Win1251))
            appendByte(out, static_cast<unsigned char>(*byte), rules);
        else
            appendUnicode(out, c);
    }
    return out;
}

}  // namespace

QByteArray rtfTemplateText(const QString& text)
{
    return escaped(text, Rules::Template);
}

QByteArray rtfValueText(const QString& text)
{
    return escaped(text, text.startsWith(QLatin1Char('\\')) ? Rules::Raw : Rules::Value);
}

QByteArray rtfValueBytes(const QByteArray& bytes)
{
    if (bytes.startsWith('\\'))
        return bytes;
    QByteArray out;
    out.reserve(bytes.size());
    for (const char byte : bytes)
        appendByte(out, static_cast<unsigned char>(byte), Rules::Value);
    return out;
}

QByteArray rtfRawText(const QString& text)
{
    return escaped(text, Rules::Raw);
}

}  // namespace reports

/*
 * Filters a string down to the characters XML 1.0 permits. A verdict for each code unit decides
 * whether it is kept, turned into a blank or dropped, and a copy is made only when some unit is
 * not kept.
 */
#include "exchange/XmlCharacters.h"

namespace exchange {
namespace {

enum class Verdict { Keep, Blank, Drop };

// Judges one UTF-16 code unit. A surrogate half is kept only when its partner stands right beside
// it, so a whole pair survives and a lone half is dropped.
Verdict verdict(const QString& text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    if (c < 0x20) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            return Verdict::Keep;
        return c == 0x0B || c == 0x0C ? Verdict::Blank : Verdict::Drop;
    }
    if (c == 0xFFFE || c == 0xFFFF)
        return Verdict::Drop;
    if (QChar::isHighSurrogate(c))
        return i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? Verdict::Keep : Verdict::Drop;
    if (QChar::isLowSurrogate(c))
        return i > 0 && text.at(i - 1).isHighSurrogate() ? Verdict::Keep : Verdict::Drop;
    return Verdict::Keep;
}

}  // namespace

QString xmlAllowedText(const QString& text)
{
    // Finds the first unit that is not kept. For example, "ab\x0Bc" stops at 2, copies "ab", then
    // appends a blank and "c".
    qsizetype first = 0;
    while (first < text.size() && verdict(text, first) == Verdict::Keep)
        ++first;
    if (first == text.size())
        return text;  // the usual case: nothing to copy
    QString result = text.left(first);
    for (qsizetype i = first; i < text.size(); ++i) {
        switch (verdict(text, i)) {
        case Verdict::Keep:
            result += text.at(i);
            break;
        case Verdict::Blank:
            result += u' ';
            break;
        case Verdict::Drop:
            break;
        }
    }
    return result;
}

}  // namespace exchange

#include "files/export/DosFieldText.h"

#include "text/Codepage.h"

#include <optional>

namespace files {
namespace {

struct PlainForm {
    char16_t from;
    const char16_t* to;  // the close form
};

// Windows-1251 characters that DOS 866 lacks, with the forms a reader of a DOS program
// recognises. Letters become the Cyrillic or Latin letter they look like.
constexpr PlainForm kPlainForms[] = {
    {u'«', u"\""},   {u'»', u"\""},   {u'“', u"\""},   {u'”', u"\""},   {u'„', u"\""},  {u'‘', u"'"},
    {u'’', u"'"},    {u'‚', u"'"},    {u'‹', u"<"},    {u'›', u">"},    {u'–', u"-"},   {u'—', u"-"},
    {u'…', u"..."},  {u'•', u"*"},    {u'®', u"(R)"},  {u'™', u"(TM)"}, {u'©', u"(C)"}, {u'€', u"EUR"},
    {u'§', u"п."},   {u'‰', u"%o"},   {u'±', u"+-"},   {u'¦', u"|"},    {u'¬', u"-"},   {u'µ', u"мк"},
    {u'†', u"+"},    {u'‡', u"+"},    {u'І', u"I"},    {u'і', u"i"},    {u'Ґ', u"Г"},   {u'ґ', u"г"},
    {u'Ј', u"J"},    {u'ј', u"j"},    {u'Ѕ', u"S"},    {u'ѕ', u"s"},    {u'Ђ', u"Ъ"},  {u'ђ', u"ъ"},
    {u'Ѓ', u"Г"},    {u'ѓ', u"г"},    {u'Ќ', u"К"},    {u'ќ', u"к"},    {u'Ћ', u"Ч"},  {u'ћ', u"ч"},
    {u'Љ', u"Л"},    {u'љ', u"л"},    {u'Њ', u"Н"},    {u'њ', u"н"},    {u'Џ', u"Ц"},  {u'џ', u"ц"},
};

std::optional<QString> plainForm(QChar c)
{
    for (const PlainForm& form : kPlainForms) {
        if (form.from == c.unicode())
            return QString::fromUtf16(form.to);
    }
    return std::nullopt;
}

bool dosHolds(QChar c)
{
    return !c.isSurrogate() && text::canEncode(c.unicode(), text::Codepage::Dos866);
}

// `shortForms`: every missing character becomes exactly one character.
QString fitted(const QString& text, bool shortForms)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (dosHolds(c)) {
            result += c;
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;  // one character outside the basic plane, one "?"
        const std::optional<QString> plain = plainForm(c);
        if (plain && (!shortForms || plain->size() == 1))
            result += *plain;
        else
            result += u'?';
    }
    return result;
}

}  // namespace

DosFieldText dosFieldText(const QString& text, int fieldLength)
{
    QString result = fitted(text, false);
    if (result.size() > fieldLength && text.size() <= fieldLength)
        result = fitted(text, true);
    const bool changed = result != text;
    return {std::move(result), changed};
}

}  // namespace files

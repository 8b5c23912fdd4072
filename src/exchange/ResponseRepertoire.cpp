#include "exchange/ResponseRepertoire.h"

#include "text/Codepage.h"

namespace exchange {
namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of a well-formed UTF-8 sequence at `at` and its code point, or 0 when it is not
// one (a stray byte, a cut sequence, an overlong form, a surrogate or a value past U+10FFFF).
int readSequence(const unsigned char* at, const unsigned char* end, char32_t& codePoint)
{
    const unsigned char lead = *at;
    int length = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (end - at < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if (!isContinuation(at[i]))
            return 0;
        codePoint = (codePoint << 6) | (at[i] & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

void keepWin1251Repertoire(QByteArray& utf8)
{
    auto* const begin = reinterpret_cast<unsigned char*>(utf8.data());
    const unsigned char* const end = begin + utf8.size();
    const unsigned char* in = begin;
    unsigned char* out = begin;
    while (in < end) {
        if (*in < 0x80) {
            *out++ = *in++;
            continue;
        }
        char32_t codePoint = 0;
        const int length = readSequence(in, end, codePoint);
        if (length == 0) {
            *out++ = '?';
            ++in;
        } else if (!text::canEncode(codePoint)) {
            *out++ = '?';
            in += length;
        } else {
            for (int i = 0; i < length; ++i)
                *out++ = *in++;
        }
    }
    utf8.truncate(out - begin);
}

}  // namespace exchange

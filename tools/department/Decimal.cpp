/*
 * Checks a decimal text and rewrites it in one pass, turning a comma into a point.
 */
#include "Decimal.h"

namespace department::decimal {

std::optional<std::string> normalize(const std::string& text)
{
    std::string out;
    bool digits = false;
    bool point = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            out += c;
        } else if (c == '-' && i == 0) {
            out += c;
        } else if ((c == '.' || c == ',') && !point && digits) {
            point = true;
            out += '.';
        } else {
            return std::nullopt;
        }
    }
    // A sign alone or a trailing separator is refused: "-" and "5." give nothing, while "-12,5"
    // gives "-12.5".
    if (!digits || out.back() == '.')
        return std::nullopt;
    return out;
}

} // namespace department::decimal

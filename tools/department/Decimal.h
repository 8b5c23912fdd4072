#pragma once

#include <optional>
#include <string>

namespace department::decimal {

// A quantity or price text: optional minus, digits, optional decimal point or comma and
// digits. Returns the text with a decimal point, or nothing when it is not such a number.
std::optional<std::string> normalize(const std::string& text);

} // namespace department::decimal

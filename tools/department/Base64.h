#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace department::base64 {

std::string encode(std::string_view bytes);
// Whitespace (line breaks of wrapped encoders) is skipped; anything else outside the
// alphabet, or a wrong length, gives nothing.
std::optional<std::string> decode(std::string_view text);

} // namespace department::base64

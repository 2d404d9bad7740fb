#pragma once

#include <string>
#include <string_view>

namespace talvex {

// Code points of UTF-8 text; each malformed sequence reads as U+FFFD.
[[nodiscard]] std::u32string decode_utf8(std::string_view text);
[[nodiscard]] std::string encode_utf8(std::u32string_view code_points);

// The text with each malformed UTF-8 sequence replaced by U+FFFD.
[[nodiscard]] std::string utf8_lossy(std::string_view text);

}  // namespace talvex

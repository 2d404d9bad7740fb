#pragma once

#include <string_view>

namespace talvex {

// True for the characters with the Unicode White_Space property.
[[nodiscard]] bool is_white_space(char32_t c);

// The UTF-8 text without White_Space characters at either end; bytes that are not UTF-8 are kept.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

}  // namespace talvex

#pragma once

#include <string_view>

namespace talvex {

// Removes the characters with the Unicode White_Space property (UTF-8 encoded) from both ends.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

}  // namespace talvex

#include "update/white_space.hpp"

#include <array>

namespace talvex {
namespace {

// The UTF-8 encodings of every White_Space code point.
constexpr std::array<std::string_view, 25> white_space_chars{
    "\t", "\n", "\v", "\f", "\r", " ",
    "\xC2\x85",      // U+0085
    "\xC2\xA0",      // U+00A0
    "\xE1\x9A\x80",  // U+1680
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
    "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",  // U+2000..U+200A
    "\xE2\x80\xA8",  // U+2028
    "\xE2\x80\xA9",  // U+2029
    "\xE2\x80\xAF",  // U+202F
    "\xE2\x81\x9F",  // U+205F
    "\xE3\x80\x80",  // U+3000
};

std::size_t leading_space(std::string_view text) {
    for (auto ch : white_space_chars) {
        if (text.starts_with(ch)) return ch.size();
    }
    return 0;
}

std::size_t trailing_space(std::string_view text) {
    for (auto ch : white_space_chars) {
        if (text.ends_with(ch)) return ch.size();
    }
    return 0;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
    while (auto n = leading_space(text)) text.remove_prefix(n);
    while (auto n = trailing_space(text)) text.remove_suffix(n);
    return text;
}

}  // namespace talvex

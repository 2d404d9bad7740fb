/*
 * Converts UTF-16 to UTF-8 and trims Unicode white space from UTF-8 text. The conversion joins
 * surrogate pairs into one code point and replaces a lone half with U+FFFD before encoding.
 * Trimming compares whole byte sequences with a fixed table and returns a view into the caller's
 * text, which must outlive it.
 */
#include "layouts/unicode_text.hpp"

#include <array>

namespace talvex {

namespace {

bool is_high_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The first byte carries the sequence's length and the top bits, and each further byte carries six
// bits: U+20AC becomes E2 82 AC. Neither surrogates nor values above 0x10FFFF are checked for
// here; utf16_to_utf8 passes neither.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The UTF-8 forms of every White_Space code point, matched as bytes so that no input can
// make trimming read past the text.
constexpr std::array<std::string_view, 25> white_space = {
    "\t", "\n", "\v", "\f", "\r", " ",
    "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
    "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

std::size_t leading_white_space(std::string_view text) {
    for (std::string_view ws : white_space) {
        // No entry is the start of another, so the table's order does not affect the result.
        if (text.starts_with(ws)) return ws.size();
    }
    return 0;
}

std::size_t trailing_white_space(std::string_view text) {
    for (std::string_view ws : white_space) {
        if (text.ends_with(ws)) return ws.size();
    }
    return 0;
}

}  // namespace

std::string utf16_to_utf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // The bounds check comes before the look at the next unit, so a high surrogate at the very
        // end falls through to the replacement below.
        if (is_high_surrogate(c) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
            // Each half holds ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t{units[i + 1]} - 0xDC00);
            // Skips the low half, which would otherwise be read again as a lone surrogate and add
            // a U+FFFD.
            ++i;
        } else if (is_high_surrogate(c) || is_low_surrogate(c)) {
            c = 0xFFFD;
        }
        append_utf8(out, c);
    }
    return out;
}

std::string_view trim_white_space(std::string_view utf8) {
    while (std::size_t n = leading_white_space(utf8)) utf8.remove_prefix(n);
    while (std::size_t n = trailing_white_space(utf8)) utf8.remove_suffix(n);
    // Text made only of white space ends up as an empty view.
    return utf8;
}

}  // namespace talvex

/*
 * Trims Unicode white space from both ends of UTF-8 text without copying, so the result is a view
 * into the caller's bytes. One character is removed at a time: each end tries sequences of one to
 * three bytes, decodes them and tests the character.
 */
#include "text/white_space.hpp"

#include <cstdint>

namespace talvex {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

namespace {

// Decodes the well-formed UTF-8 sequence of `length` bytes at `p`; U+FFFF when it is not one.
char32_t decode(const unsigned char* p, std::size_t length) {
    auto cont = [&](std::size_t i) { return (p[i] & 0xC0) == 0x80; };
    if (length == 1 && p[0] < 0x80) return p[0];
    // Lead bytes below 0xC2 would only encode ASCII in two bytes, so they are refused. C2 A0 gives
    // (2 << 6) | 0x20 = 0xA0.
    if (length == 2 && p[0] >= 0xC2 && p[0] <= 0xDF && cont(1)) return static_cast<char32_t>(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
    if (length == 3 && (p[0] & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        auto c = static_cast<char32_t>(((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
        // A value below 0x800 fits a shorter form, so its three-byte encoding is malformed.
        return c >= 0x800 ? c : 0xFFFF;
    }
    return 0xFFFF;
}

// Byte lengths of the White_Space characters: 1 (ASCII), 2 (U+0085, U+00A0), 3 (the rest).
std::size_t white_prefix(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
        if (is_white_space(decode(p, length))) return length;
    }
    return 0;
}

// Trying the shortest length first is harmless, since stray continuation bytes decode to U+FFFF,
// which is not white space: for E3 80 80, lengths 1 and 2 fail and length 3 gives U+3000.
std::size_t white_suffix(std::string_view text) {
    for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
        const auto* p = reinterpret_cast<const unsigned char*>(text.data() + text.size() - length);
        if (is_white_space(decode(p, length))) return length;
    }
    return 0;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
    while (std::size_t n = white_prefix(text)) text.remove_prefix(n);
    while (std::size_t n = white_suffix(text)) text.remove_suffix(n);
    return text;
}

}  // namespace talvex

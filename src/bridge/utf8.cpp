/*
 * Converts between UTF-8 and code points; utf8_lossy chains both directions, which replaces
 * ill-formed input and keeps the rest.
 */
#include "bridge/utf8.hpp"

#include <cstdint>

#include <unicode/utf8.h>

namespace talvex {

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(s, i, length, c);
        // U8_NEXT gives a negative value for an ill-formed sequence but still advances i, so the
        // loop ends.
        out.push_back(static_cast<char32_t>(c < 0 ? 0xFFFD : c));
    }
    return out;
}

std::string encode_utf8(std::u32string_view code_points) {
    std::string out;
    out.reserve(code_points.size());
    for (const char32_t cp : code_points) {
        std::uint8_t buf[U8_MAX_LENGTH];
        std::int32_t n = 0;
        // This macro checks nothing, so callers must pass real code points, as decode_utf8
        // produces.
        U8_APPEND_UNSAFE(buf, n, static_cast<UChar32>(cp));
        out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
    }
    return out;
}

std::string utf8_lossy(std::string_view text) { return encode_utf8(decode_utf8(text)); }

}  // namespace talvex

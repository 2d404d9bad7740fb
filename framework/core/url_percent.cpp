// Percent-encode sets, percent-decoding and the UTF-8 checks the URL parser needs.

#include <array>
#include <cstring>

#include "url_internal.hpp"

namespace fw::url_detail {
namespace {

// Length of the well-formed UTF-8 sequence at `i`, or 0 when it is ill-formed; `consumed`
// receives how many bytes form the maximal ill-formed subpart.
std::size_t utf8_sequence(std::string_view s, std::size_t i, std::size_t& consumed) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    consumed = 1;
    if (b0 < 0x80) return 1;
    std::size_t need = 0;
    // These bounds apply to the second byte only. They shut out overlong forms after E0 and F0,
    // surrogates after ED, and values above U+10FFFF after F4.
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    // C0 and C1 could only start overlong forms, so they fall to the final branch together with
    // stray continuation bytes and F5 upwards.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        if (b0 == 0xE0) lower = 0xA0;
        if (b0 == 0xED) upper = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0) lower = 0x90;
        if (b0 == 0xF4) upper = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k <= need; ++k) {
        if (i + k >= s.size()) return 0;
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (b < lower || b > upper) return 0;
        lower = 0x80;
        upper = 0xBF;
        // Counts the bytes that were valid so far. For E2 82 41 it reaches 2 before 41 fails, so a
        // repair replaces two bytes once and resumes at 41.
        consumed = k + 1;
    }
    return need + 1;
}

}  // namespace

void append_percent_encoded(std::string& out, unsigned char c) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += '%';
    out += digits[c >> 4];
    out += digits[c & 0xF];
}

// Copies unencoded stretches in one go; "run" marks where the current one starts. With a space in
// the set, "a b" appends "a", then "%20", then "b" after the loop. If the last byte was encoded,
// the final stretch is empty.
void append_encoded(std::string& out, std::string_view bytes, EncodeSet set) {
    const ByteTable& t = encode_tables[static_cast<std::size_t>(set)];
    std::size_t run = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (!t[c]) continue;
        out.append(bytes.substr(run, i - run));
        append_percent_encoded(out, c);
        run = i + 1;
    }
    out.append(bytes.substr(run));
}

// Decodes once, so "%2541" gives "%41" and not "A". A "%" without two hex digits after it is
// copied as it stands, and the result can hold bytes that are not valid UTF-8.
std::string percent_decode(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        const auto c = static_cast<unsigned char>(input[i]);
        if (c == '%' && i + 2 < input.size() && is_ascii_hex(static_cast<unsigned char>(input[i + 1])) &&
            is_ascii_hex(static_cast<unsigned char>(input[i + 2]))) {
            out += static_cast<char>(hex_value(static_cast<unsigned char>(input[i + 1])) * 16 +
                                     hex_value(static_cast<unsigned char>(input[i + 2])));
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool is_valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    // Most input is ASCII: skip it eight bytes at a time.
    while (i + 8 <= bytes.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        // The mask tests the top bit of all eight bytes, so byte order does not matter. On a hit
        // the index stays at the start of the block, and the loop below checks it byte by byte.
        if ((word & 0x8080808080808080ULL) != 0) break;
        i += 8;
    }
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t consumed = 0;
        const std::size_t len = utf8_sequence(bytes, i, consumed);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

// Appends to the output without clearing it, and writes one U+FFFD for each ill-formed subpart.
void append_utf8_repaired(std::string& out, std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t consumed = 0;
        const std::size_t len = utf8_sequence(bytes, i, consumed);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            // At least 1 even for a bad first byte, so the loop always advances.
            i += consumed;
        } else {
            out.append(bytes.substr(i, len));
            i += len;
        }
    }
}

}  // namespace fw::url_detail

#pragma once

// Pieces of the URL parser shared between its files and the URL pattern compiler.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/url.hpp"

namespace fw::url_detail {

// The percent-encode sets, each a superset of the one before it (the query sets branch off).
enum class EncodeSet : std::uint8_t {
    c0_control,
    fragment,
    query,
    special_query,
    path,
    userinfo,
    component,
    form_urlencoded,
};

using ByteTable = std::array<bool, 256>;

constexpr ByteTable make_encode_table(EncodeSet set) {
    ByteTable t{};
    for (int c = 0; c < 256; ++c) t[c] = c < 0x20 || c > 0x7E;
    auto add = [&t](std::string_view chars) {
        for (char ch : chars) t[static_cast<unsigned char>(ch)] = true;
    };
    if (set == EncodeSet::c0_control) return t;
    if (set == EncodeSet::fragment) {
        add(" \"<>`");
        return t;
    }
    add(" \"#<>");
    if (set == EncodeSet::query) return t;
    if (set == EncodeSet::special_query) {
        add("'");
        return t;
    }
    add("?`{}");
    if (set == EncodeSet::path) return t;
    add("/:;=@[\\]^|");
    if (set == EncodeSet::userinfo) return t;
    add("$%&+,");
    if (set == EncodeSet::component) return t;
    add("!'()~");
    return t;
}

inline constexpr std::array<ByteTable, 8> encode_tables = {
    make_encode_table(EncodeSet::c0_control),    make_encode_table(EncodeSet::fragment),
    make_encode_table(EncodeSet::query),         make_encode_table(EncodeSet::special_query),
    make_encode_table(EncodeSet::path),          make_encode_table(EncodeSet::userinfo),
    make_encode_table(EncodeSet::component),     make_encode_table(EncodeSet::form_urlencoded),
};

[[nodiscard]] inline bool in_encode_set(unsigned char c, EncodeSet set) {
    return encode_tables[static_cast<std::size_t>(set)][c];
}
void append_percent_encoded(std::string& out, unsigned char c);  // "%XX", upper case
// Percent-encodes every byte of `bytes` that is in `set` (UTF-8 is encoded byte by byte).
void append_encoded(std::string& out, std::string_view bytes, EncodeSet set);
[[nodiscard]] std::string percent_decode(std::string_view input);

[[nodiscard]] bool is_valid_utf8(std::string_view bytes);
// Copies `bytes`, replacing each maximal ill-formed UTF-8 subsequence by U+FFFD.
void append_utf8_repaired(std::string& out, std::string_view bytes);

[[nodiscard]] constexpr bool is_ascii_alpha(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
[[nodiscard]] constexpr bool is_ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }
[[nodiscard]] constexpr bool is_ascii_hex(unsigned char c) {
    return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
[[nodiscard]] constexpr unsigned char ascii_lower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}
[[nodiscard]] constexpr int hex_value(unsigned char c) {
    if (is_ascii_digit(c)) return c - '0';
    return ascii_lower(c) - 'a' + 10;
}

[[nodiscard]] bool is_special_scheme(std::string_view scheme);
[[nodiscard]] std::optional<std::uint16_t> default_port(std::string_view scheme);

// The host parser: `input` is the host text as written; `opaque` for non-special URLs.
[[nodiscard]] std::optional<Url::Host> parse_host(std::string_view input, bool opaque);
[[nodiscard]] std::optional<std::string> domain_to_ascii(std::string_view domain);
[[nodiscard]] bool ends_in_number(std::string_view domain);
[[nodiscard]] std::optional<std::uint32_t> parse_ipv4(std::string_view input);
[[nodiscard]] bool parse_ipv6(std::string_view input, std::uint16_t (&address)[8]);
void append_ipv4(std::string& out, std::uint32_t address);
void append_ipv6(std::string& out, const std::uint16_t (&address)[8]);
void append_host(std::string& out, const Url::Host& host);

// A path text canonicalised as the path start state would with a state override: "?" and "#"
// belong to the path. Used for the fixed parts of a URL pattern's pathname.
[[nodiscard]] std::string canonical_path(std::string_view value, bool special);

}  // namespace fw::url_detail

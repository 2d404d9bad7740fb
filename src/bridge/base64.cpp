#include "bridge/base64.hpp"

#include <array>
#include <cstddef>

namespace talvex {
namespace {

// Set in every entry of a byte outside the alphabet; no valid group reaches bit 24.
constexpr std::uint32_t invalid = 1U << 24;

struct Tables {
    // position[i][c]: the 6-bit value of c shifted into the place of the i-th character of a group.
    std::array<std::array<std::uint32_t, 256>, 4> position{};
};

constexpr Tables make_tables() {
    Tables t;
    for (auto& row : t.position) {
        row.fill(invalid);
    }
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t v = 0; v < alphabet.size(); ++v) {
        const auto c = static_cast<unsigned char>(alphabet[v]);
        t.position[0][c] = static_cast<std::uint32_t>(v) << 18;
        t.position[1][c] = static_cast<std::uint32_t>(v) << 12;
        t.position[2][c] = static_cast<std::uint32_t>(v) << 6;
        t.position[3][c] = static_cast<std::uint32_t>(v);
    }
    return t;
}

constexpr Tables tables = make_tables();

inline std::uint32_t at(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// The 24 bits of the group at s[i..i+4), or a value with the invalid bit set.
inline std::uint32_t group(std::string_view s, std::size_t i) {
    return tables.position[0][at(s, i)] | tables.position[1][at(s, i + 1)] | tables.position[2][at(s, i + 2)] |
           tables.position[3][at(s, i + 3)];
}

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string_view data = text;
    std::size_t fill = 0;
    while (!data.empty() && data.back() == '=') {
        data.remove_suffix(1);
        ++fill;
    }
    if (fill > 2) {
        return std::nullopt;
    }

    std::vector<std::uint8_t> out(text.size() / 4 * 3);
    std::uint8_t* o = out.data();
    const std::size_t whole = data.size() / 4 * 4;
    // One test at the end: a refused text's output is thrown away anyway.
    std::uint32_t seen = 0;
    for (std::size_t i = 0; i < whole; i += 4) {
        const std::uint32_t g = group(data, i);
        seen |= g;
        o[0] = static_cast<std::uint8_t>(g >> 16);
        o[1] = static_cast<std::uint8_t>(g >> 8);
        o[2] = static_cast<std::uint8_t>(g);
        o += 3;
    }
    // With the fill stripped, 2 or 3 characters may remain: 1 or 2 bytes, the leftover bits dropped.
    const std::size_t rest = data.size() - whole;
    if (rest >= 2) {
        std::uint32_t g = tables.position[0][at(data, whole)] | tables.position[1][at(data, whole + 1)];
        if (rest == 3) {
            g |= tables.position[2][at(data, whole + 2)];
        }
        seen |= g;
        *o++ = static_cast<std::uint8_t>(g >> 16);
        if (rest == 3) {
            *o++ = static_cast<std::uint8_t>(g >> 8);
        }
    }
    if ((seen & invalid) != 0) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

}  // namespace talvex

#include "bridge/base64.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace talvex {
namespace {

// Set in every entry of a byte outside the alphabet; no valid group reaches bit 24.
constexpr std::uint32_t invalid = 1U << 24;

// position[i][c]: the 6-bit value of c shifted into the place of the i-th character of a group.
using Tables = std::array<std::array<std::uint32_t, 256>, 4>;

constexpr Tables make_tables() {
    Tables t{};
    for (auto& row : t) {
        row.fill(invalid);
    }
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t v = 0; v < alphabet.size(); ++v) {
        const auto c = static_cast<unsigned char>(alphabet[v]);
        for (std::size_t i = 0; i < 4; ++i) {
            t[i][c] = static_cast<std::uint32_t>(v) << (18 - 6 * i);
        }
    }
    return t;
}

constexpr Tables tables = make_tables();

inline unsigned char byte_at(const char* p) { return static_cast<unsigned char>(*p); }

// The 24 bits of the group of four characters at p. Two characters come out of one load and two
// are loaded alone, which keeps the load and arithmetic units about equally busy.
inline std::uint32_t group(const char* p) {
    std::uint16_t w = 0;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) {
        w = std::byteswap(w);
    }
    return tables[0][w & 0xFF] | tables[1][w >> 8] | tables[2][byte_at(p + 2)] | tables[3][byte_at(p + 3)];
}

// Writes the 3 bytes of a and then of b with one 8-byte store; its last 2 bytes are overhang.
inline void store_two(std::uint8_t* out, std::uint32_t a, std::uint32_t b) {
    std::uint64_t v = (std::uint64_t{a} << 40) | (std::uint64_t{b} << 16);
    if constexpr (std::endian::native == std::endian::little) {
        v = std::byteswap(v);
    }
    std::memcpy(out, &v, sizeof v);
}

#if defined(__x86_64__)
// 32 characters to 24 bytes per step with AVX2 (nibble tables check the alphabet, a per-range
// offset gives the values, multiply-adds pack them). Gives how many characters it took; sets `bad`
// when one of them is outside the alphabet. Each store writes 8 bytes past its 24.
__attribute__((target("avx2"))) std::size_t decode_avx2(const char* s, std::size_t n, std::uint8_t* out,
                                                        bool& bad) {
    // A byte is in the alphabet when the bits its low and its high nibble select share nothing.
    const __m256i by_low = _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A,
                                            0x1B, 0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                            0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m256i by_high = _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10,
                                             0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08,
                                             0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    // Added to a character to give its value, chosen by its high nibble ("/" apart).
    const __m256i offset = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4,
                                            -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i low_nibble = _mm256_set1_epi8(0x0F);
    const __m256i slash = _mm256_set1_epi8('/');
    const __m256i pair_values = _mm256_set1_epi32(0x01400140);
    const __m256i pair_pairs = _mm256_set1_epi32(0x00011000);
    const __m256i bytes_of_lane = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6,
                                                   5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i join_lanes = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    __m256i refused = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i high = _mm256_and_si256(_mm256_srli_epi32(in, 4), low_nibble);
        const __m256i low = _mm256_and_si256(in, low_nibble);
        refused = _mm256_or_si256(
            refused, _mm256_and_si256(_mm256_shuffle_epi8(by_low, low), _mm256_shuffle_epi8(by_high, high)));
        const __m256i shift = _mm256_shuffle_epi8(offset, _mm256_add_epi8(_mm256_cmpeq_epi8(in, slash), high));
        const __m256i values = _mm256_add_epi8(in, shift);
        const __m256i merged = _mm256_madd_epi16(_mm256_maddubs_epi16(values, pair_values), pair_pairs);
        const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(merged, bytes_of_lane), join_lanes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), packed);
        out += 24;
    }
    bad = _mm256_testz_si256(refused, refused) == 0;
    return i;
}

bool has_avx2() {
    static const bool present = __builtin_cpu_supports("avx2") != 0;
    return present;
}
#endif

}  // namespace

std::optional<Bytes> decode_base64(std::string_view text) {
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

    Bytes out;
    out.resize(text.size() / 4 * 3);
    std::uint8_t* o = out.data();
    const char* s = data.data();
    const std::size_t whole = data.size() / 4 * 4;
    // Tested once at the end: a refused text's output is thrown away anyway.
    std::uint32_t seen = 0;
    std::size_t i = 0;
#if defined(__x86_64__)
    // The vector steps stop while their stores' overhang still fits.
    if (has_avx2() && whole >= 44) {
        bool bad = false;
        i = decode_avx2(s, whole - 12, o, bad);
        if (bad) {
            return std::nullopt;
        }
        o += i / 4 * 3;
    }
#endif
    // 16 characters to 12 bytes per step; stops while the last store's overhang still fits.
    for (; i + 20 <= whole; i += 16) {
        const std::uint32_t g0 = group(s + i);
        const std::uint32_t g1 = group(s + i + 4);
        const std::uint32_t g2 = group(s + i + 8);
        const std::uint32_t g3 = group(s + i + 12);
        seen |= g0 | g1 | g2 | g3;
        store_two(o, g0, g1);
        store_two(o + 6, g2, g3);
        o += 12;
    }
    for (; i < whole; i += 4) {
        const std::uint32_t g = group(s + i);
        seen |= g;
        o[0] = static_cast<std::uint8_t>(g >> 16);
        o[1] = static_cast<std::uint8_t>(g >> 8);
        o[2] = static_cast<std::uint8_t>(g);
        o += 3;
    }
    // With the fill stripped, 2 or 3 characters may remain: 1 or 2 bytes, the leftover bits dropped.
    const std::size_t rest = data.size() - whole;
    if (rest >= 2) {
        const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[whole + k]); };
        std::uint32_t g = tables[0][at(0)] | tables[1][at(1)];
        if (rest == 3) {
            g |= tables[2][at(2)];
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

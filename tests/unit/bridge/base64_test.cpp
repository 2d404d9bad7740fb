/*
 * Checks the base64 decoder from three sides: fixed texts it must accept or refuse, random data
 * encoded by OpenSSL, and sweeps that put chosen bytes into each place of longer texts. The
 * decoder returns an optional-like result, so a refusal is an empty result and not a partial
 * output. The sweeps matter because a decoder that works on wide blocks can treat the same byte
 * differently depending on where it stands.
 */
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "bridge/base64.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

struct Accepted {
    std::string text;
    Bytes bytes;
    // Lets a failing case print its text, escaped, instead of a raw dump of the struct.
    friend void PrintTo(const Accepted& c, std::ostream* os) { *os << testing::PrintToString(c.text); }
};

class DecodeAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(DecodeAccepts, GivesTheBytes) {
    const auto decoded = talvex::decode_base64(GetParam().text);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(Bytes(decoded->begin(), decoded->end()), GetParam().bytes);
}

// The last case uses both symbols of the alphabet: "+/+/" is 62, 63, 62, 63, whose 24 bits regroup
// as FB FF BF.
INSTANTIATE_TEST_SUITE_P(Cases, DecodeAccepts,
                         testing::Values(Accepted{"QUJD", bytes_of("ABC")}, Accepted{"QQ==", bytes_of("A")},
                                         Accepted{"QUI=", bytes_of("AB")}, Accepted{"AAA=", Bytes{0, 0}},
                                         // The 4 leftover bits (here 0001) are not tested.
                                         Accepted{"AB==", Bytes{0}}, Accepted{"AAB=", Bytes{0, 0}},
                                         Accepted{"", Bytes{}}, Accepted{"QUJDREVG", bytes_of("ABCDEF")},
                                         Accepted{"+/+/", Bytes{0xFB, 0xFF, 0xBF}}));

class DecodeRefuses : public testing::TestWithParam<std::string> {};

TEST_P(DecodeRefuses, Fails) { EXPECT_FALSE(talvex::decode_base64(GetParam()).has_value()); }

// Covers lengths that are no multiple of 4, fill in the wrong place or followed by more text,
// white space, the URL-safe symbols and bytes beyond ASCII. The zero-byte case needs its explicit
// length, or the string would end at "QU".
INSTANTIATE_TEST_SUITE_P(Cases, DecodeRefuses,
                         testing::Values("QUJDRA", "A===", "====", "AB=C", "=QUJ", "QQ==QUJD", "QUJ", "Q",
                                         "QU JD", "QUJD ", "QUJD\n", "QUJ\n", "QU\r\n", "QU\tD", "QU-D", "QU_D",
                                         "QUJ\xC3\xA9", std::string("QU\0D", 4), "QUJ\x80", "QUJ\xFF"));

// Every byte value in every position of a group, against an independent encoder.
TEST(DecodeBase64, RoundTripsWhatOpenSslEncodes) {
    // The fixed seed makes a failure repeatable. Lengths 0 to 299 pass through all three
    // remainders modulo 3, so no fill, one and two all occur.
    std::mt19937 random(7);
    for (std::size_t length = 0; length < 300; ++length) {
        Bytes data(length);
        for (auto& b : data) {
            b = static_cast<std::uint8_t>(random());
        }
        // Each started group of 3 bytes takes 4 characters, and one more place holds the zero that
        // EVP_EncodeBlock writes at the end. For 4 bytes that is 4 * 2 + 1 = 9, and the returned
        // count of 8 then trims the zero.
        std::string text(4 * ((length + 2) / 3) + 1, '\0');
        const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(),
                                      static_cast<int>(length));
        text.resize(static_cast<std::size_t>(n));
        const auto decoded = talvex::decode_base64(text);
        ASSERT_TRUE(decoded.has_value()) << text;
        EXPECT_EQ(Bytes(decoded->begin(), decoded->end()), data) << text;
    }
}

// Long enough for the wide steps and the group-by-group rest: every byte value in every place.
TEST(DecodeBase64, AcceptsTheStandardAlphabetOnlyInEveryPlace) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t place = 0; place < 96; ++place) {
        for (int value = 0; value < 256; ++value) {
            std::string text(96, 'A');
            text[place] = static_cast<char>(value);
            const bool in_alphabet = alphabet.find(static_cast<char>(value)) != std::string::npos;
            // A single fill character is valid only as the very last one; in any earlier place an
            // 'A' follows it.
            const bool fill = value == '=' && place == text.size() - 1;
            const auto decoded = talvex::decode_base64(text);
            ASSERT_EQ(decoded.has_value(), in_alphabet || fill) << place << " " << value;
            if (in_alphabet) {
                const auto six = static_cast<std::uint32_t>(alphabet.find(static_cast<char>(value)));
                // The value's 6 bits land at bit offset place * 6 of the output.
                const std::size_t bit = place * 6;
                // Joins two neighbouring output bytes and shifts the wanted 6 bits to the bottom.
                // For place 1, bit is 6, so bytes 0 and 1 are joined and shifted right by 4. At
                // place 95 the bits end with the last byte, so 0 stands in for the byte after it.
                const std::uint32_t got = ((std::uint32_t{(*decoded)[bit / 8]} << 8) |
                                           (bit / 8 + 1 < decoded->size() ? (*decoded)[bit / 8 + 1] : 0U)) >>
                                          (10 - bit % 8);
                ASSERT_EQ(got & 0x3F, six) << place << " " << value;
            }
        }
    }
}

// Repeats the check for texts of 4 to 72 characters with each amount of fill, so the bad byte also
// meets the short texts and the final, filled group. Each text is first shown to be valid, which
// leaves the '*' as the sole reason for the refusal.
TEST(DecodeBase64, RefusesABadByteInAnyPosition) {
    for (const std::string fill : {"", "=", "=="}) {
        for (std::size_t length = 4; length <= 72; length += 4) {
            const std::string text = std::string(length - fill.size(), 'A') + fill;
            ASSERT_TRUE(talvex::decode_base64(text).has_value()) << text;
            for (std::size_t i = 0; i < length - fill.size(); ++i) {
                std::string bad = text;
                bad[i] = '*';
                EXPECT_FALSE(talvex::decode_base64(bad).has_value()) << bad;
            }
        }
    }
}

}  // namespace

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
    friend void PrintTo(const Accepted& c, std::ostream* os) { *os << testing::PrintToString(c.text); }
};

class DecodeAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(DecodeAccepts, GivesTheBytes) {
    const auto decoded = talvex::decode_base64(GetParam().text);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeAccepts,
                         testing::Values(Accepted{"QUJD", bytes_of("ABC")}, Accepted{"QQ==", bytes_of("A")},
                                         Accepted{"QUI=", bytes_of("AB")}, Accepted{"AAA=", Bytes{0, 0}},
                                         // The 4 leftover bits (here 0001) are not tested.
                                         Accepted{"AB==", Bytes{0}}, Accepted{"AAB=", Bytes{0, 0}},
                                         Accepted{"", Bytes{}}, Accepted{"QUJDREVG", bytes_of("ABCDEF")},
                                         Accepted{"+/+/", Bytes{0xFB, 0xFF, 0xBF}}));

class DecodeRefuses : public testing::TestWithParam<std::string> {};

TEST_P(DecodeRefuses, Fails) { EXPECT_FALSE(talvex::decode_base64(GetParam()).has_value()); }

INSTANTIATE_TEST_SUITE_P(Cases, DecodeRefuses,
                         testing::Values("QUJDRA", "A===", "====", "AB=C", "=QUJ", "QQ==QUJD", "QUJ", "Q",
                                         "QU JD", "QUJD ", "QUJD\n", "QUJ\n", "QU\r\n", "QU\tD", "QU-D", "QU_D",
                                         "QUJ\xC3\xA9", std::string("QU\0D", 4), "QUJ\x80", "QUJ\xFF"));

// Every byte value in every position of a group, against an independent encoder.
TEST(DecodeBase64, RoundTripsWhatOpenSslEncodes) {
    std::mt19937 random(7);
    for (std::size_t length = 0; length < 300; ++length) {
        Bytes data(length);
        for (auto& b : data) {
            b = static_cast<std::uint8_t>(random());
        }
        std::string text(4 * ((length + 2) / 3) + 1, '\0');
        const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(),
                                      static_cast<int>(length));
        text.resize(static_cast<std::size_t>(n));
        const auto decoded = talvex::decode_base64(text);
        ASSERT_TRUE(decoded.has_value()) << text;
        EXPECT_EQ(*decoded, data) << text;
    }
}

TEST(DecodeBase64, RefusesABadByteInAnyPosition) {
    std::string text(64, 'A');
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string bad = text;
        bad[i] = '*';
        EXPECT_FALSE(talvex::decode_base64(bad).has_value()) << i;
    }
}

}  // namespace

/*
 * Sends a start's arguments and directory through the encoder and back, then feeds the decoder
 * damaged bodies. The encoder puts a four-byte length in front, while the decoder takes the body
 * alone, so body_of() stands between them.
 */
#include "handover.hpp"

#include <gtest/gtest.h>

namespace fw::gtk {
namespace {

// The message must hold at least the four prefix bytes.
std::vector<std::uint8_t> body_of(const std::vector<std::uint8_t>& message) { return {message.begin() + 4, message.end()}; }

TEST(Handover, RoundTripsArgumentsAndDirectoryExactly) {
    // An empty text, an inner NUL and bytes that are not UTF-8 survive only if texts are stored by
    // length and left unconverted.
    Handover h{{"/usr/bin/talvex-desktop", "--quit", "", std::string("a\0b", 3), "\xff\xfe"}, "/home/u/dir with space"};
    auto message = encode_handover(h);
    std::array<std::uint8_t, 4> prefix{message[0], message[1], message[2], message[3]};
    EXPECT_EQ(read_length_prefix(prefix), message.size() - 4);
    EXPECT_EQ(decode_handover(body_of(message)), h);
}

TEST(Handover, RefusesAnythingButOneWholeMessage) {
    auto body = body_of(encode_handover({{"prog", "x"}, "/"}));
    EXPECT_FALSE(decode_handover({}).has_value());
    EXPECT_FALSE(decode_handover(std::span(body).first(body.size() - 1)).has_value());
    auto longer = body;
    longer.push_back(0);
    EXPECT_FALSE(decode_handover(longer).has_value());
    // A count far beyond what the bytes can hold.
    std::vector<std::uint8_t> huge{0xff, 0xff, 0xff, 0xff};
    EXPECT_FALSE(decode_handover(huge).has_value());
    // A text length beyond the end.
    std::vector<std::uint8_t> overrun{1, 0, 0, 0, 0xf0, 0xff, 0xff, 0xff, 'a'};
    EXPECT_FALSE(decode_handover(overrun).has_value());
}

}  // namespace
}  // namespace fw::gtk

/*
 * Stress tests for the URL parser and pattern compiler, using megabyte-long, malformed and
 * pseudo-random input. Most cases go through one helper that parses, serializes and parses again,
 * and requires the second serialization to equal the first. Rejected input passes there, so those
 * cases check stability rather than acceptance. Exact results are asserted separately where the
 * outcome is known.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "framework/url.hpp"
#include "framework/url_pattern.hpp"

namespace {

// About `total` bytes of `piece` repeated.
std::string repeat(std::string_view piece, std::size_t total) {
    // The loop stops at the first length not below `total`, so the result can overshoot by up to
    // piece.size() - 1 bytes: "C|/" with 1048576 gives 1048578. `piece` must not be empty, or the
    // loop would never end.
    std::string out;
    out.reserve(total + piece.size());
    while (out.size() < total) out += piece;
    return out;
}

std::string times(std::string_view piece, std::size_t count) {
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) out += piece;
    return out;
}

void expect_round_trip(const std::string& input) {
    const auto url = fw::Url::parse(input);
    if (!url) return;
    const std::string href = url->href();
    const auto again = fw::Url::parse(href);
    // ASSERT_TRUE returns from this helper only; the calling test carries on with its next input.
    ASSERT_TRUE(again.has_value()) << href;
    EXPECT_EQ(again->href(), href);
}

TEST(UrlRobustness, MegabyteInputs) {
    constexpr std::size_t mb = 1 << 20;
    const auto path = fw::Url::parse("https://h/" + std::string(mb, 'x'));
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->pathname().size(), mb + 1);

    // Both counts must match, hence `times` rather than `repeat`: 262144 "a/" segments are
    // cancelled by 262144 "../", leaving only "z".
    const auto dots = fw::Url::parse("https://h/" + times("a/", mb / 4) + times("../", mb / 4) + "z");
    ASSERT_TRUE(dots.has_value());
    EXPECT_TRUE(dots->pathname() == "/z");

    // Percent-encoded dots count as a ".." segment, and going up from the root stays at the root.
    const auto encoded_dots = fw::Url::parse("https://h/" + repeat("%2e%2E/", mb));
    ASSERT_TRUE(encoded_dots.has_value());
    EXPECT_TRUE(encoded_dots->pathname() == "/");

    for (const std::string& input : {
             "https://" + std::string(mb, 'a') + "/",
             "https://" + repeat("\xC3\xA4", mb) + "/",
             "https://xn--" + std::string(mb, 'a') + "/",
             "https://" + std::string(mb, '1') + "/",
             "https://" + repeat("1.", mb) + "/",
             "https://[" + std::string(mb, ':') + "]/",
             "https://[" + repeat("1:", mb) + "]/",
             "https://" + repeat("u@", mb) + "h/",
             "https://h:" + std::string(mb, '0') + "1/",
             "https://h/?" + repeat("\xFF\xFE", mb),
             std::string(mb, ' ') + "https://h/" + std::string(mb, '\t'),
             repeat("a", mb) + ":" + repeat("/", mb),
             "file:" + repeat("C|/", mb),
         }) {
        expect_round_trip(input);
    }
}

// Invalid UTF-8 is read as U+FFFD, which the components then percent-encode.
TEST(UrlRobustness, InvalidUtf8BecomesReplacementCharacters) {
    // Path: FF and the cut-off C3 give one replacement each. Query: ED A0 80 would encode a
    // surrogate, so each byte is replaced, giving three. Fragment: the truncated F0 9F gives one.
    const auto url = fw::Url::parse("https://h/\xFF\xC3?\xED\xA0\x80#\xF0\x9F");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->pathname(), "/%EF%BF%BD%EF%BF%BD");
    EXPECT_EQ(url->search(), "?%EF%BF%BD%EF%BF%BD%EF%BF%BD");
    EXPECT_EQ(url->hash(), "#%EF%BF%BD");
    EXPECT_FALSE(fw::Url::parse("https://\xC3/").has_value());
    // A non-special scheme has an opaque host, which is percent-encoded instead of rejected. The
    // 28 after C3 is no continuation byte, so it survives as "(".
    const auto opaque = fw::Url::parse("sc://\xC3\x28/");
    ASSERT_TRUE(opaque.has_value());
    EXPECT_EQ(opaque->hostname(), "%EF%BF%BD(");
}

TEST(UrlRobustness, RandomBytesParseOrFailAndSerializationsAreFixedPoints) {
    // The fixed seed and plain modulo draws repeat the same inputs on every run.
    std::mt19937 rng(20240611);
    const std::string alphabet = "htpsfile:/\\?#@[]%.0123456789abcxX-+ \t\x01\x7F\xC3\xA4\xFF";
    const std::vector<std::string> prefixes = {"", "https://", "http://", "file://", "sc://", "blob:", "sc:"};
    for (int i = 0; i < 20000; ++i) {
        std::string input = prefixes[rng() % prefixes.size()];
        const std::size_t length = rng() % 24;
        for (std::size_t k = 0; k < length; ++k) input += alphabet[rng() % alphabet.size()];
        SCOPED_TRACE(input);
        expect_round_trip(input);
        const auto base = fw::Url::parse("https://u:p@h:8/a/b?q#f");
        const auto relative = fw::Url::parse(input, &*base);
        if (relative) expect_round_trip(relative->href());
        const auto pattern = fw::UrlPattern::compile(input);
        // The match result is ignored; compiling and matching only have to complete.
        if (pattern) (void)pattern->matches(*base);
    }
}

}  // namespace

/*
 * Tests version handling in three layers: version_parts hands out numbers one at a time,
 * parse_version returns them all or nothing, and the resulting VersionNumbers are ordered with the
 * three-way operator. One bad part makes parse_version refuse the whole text, so a comparison
 * works only on fully read versions.
 */
#include <gtest/gtest.h>

#include "update/version.hpp"

namespace talvex {
namespace {

struct VersionCase {
    const char* text;
    std::optional<VersionNumbers> numbers;
};

TEST(ParseVersion, ReadsOrRefusesTexts) {
    // Blanks are trimmed first, then every leading v is dropped, so vv1.2 reads as 1, 2. A part
    // may carry one plus sign and leading zeros, but never a minus, even before 0.
    const VersionCase cases[] = {
        {"0.248.2", VersionNumbers{0, 248, 2}},
        {"v0.249.0", VersionNumbers{0, 249, 0}},
        {"vv1.2", VersionNumbers{1, 2}},
        {"  v0.249.0\t", VersionNumbers{0, 249, 0}},
        {"\xE3\x80\x80" "1.2\xC2\xA0", VersionNumbers{1, 2}},  // Unicode blanks trimmed
        {"1", VersionNumbers{1}},
        {"0.248.02", VersionNumbers{0, 248, 2}},
        {"+1.+2", VersionNumbers{1, 2}},
        {"18446744073709551615", VersionNumbers{18446744073709551615ULL}},
        {"V0.249.0", std::nullopt},
        {"v 1.2", std::nullopt},  // blanks after the v are not trimmed again
        {"0.249.0-beta", std::nullopt},
        {"0.249.", std::nullopt},
        {".0.249", std::nullopt},
        {"0..249", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"v", std::nullopt},
        {"+", std::nullopt},
        {"++1", std::nullopt},
        {"-1", std::nullopt},
        {"1.-0", std::nullopt},
        {"1. 2", std::nullopt},
        {"1.2a", std::nullopt},
        {"18446744073709551616", std::nullopt},  // one above 64 bits
        {"\xEF\xBC\x91", std::nullopt},          // a full-width digit is not ASCII
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_version(c.text), c.numbers) << "text: \"" << c.text << "\"";
    }
}

// The literal is split so that the 2 is not read as part of the octal escape. Length 4 keeps the
// zero byte in the view.
TEST(ParseVersion, RefusesEmbeddedNul) { EXPECT_EQ(parse_version(std::string_view("1.\0" "2", 4)), std::nullopt); }

// An empty result from next means either the end or a bad part; only failed tells them apart.
// After a bad part the reader stays stopped, and the 3 is never returned.
TEST(VersionParts, StopsAtTheFirstPartThatIsNotANumber) {
    auto parts = version_parts("1.x.3");
    EXPECT_EQ(parts.next(), 1u);
    EXPECT_FALSE(parts.failed());
    EXPECT_EQ(parts.next(), std::nullopt);
    EXPECT_TRUE(parts.failed());
    EXPECT_EQ(parts.next(), std::nullopt);

    auto whole = version_parts("4.5");
    EXPECT_EQ(whole.next(), 4u);
    EXPECT_EQ(whole.next(), 5u);
    EXPECT_EQ(whole.next(), std::nullopt);
    EXPECT_FALSE(whole.failed());
}

TEST(CompareVersions, OrdersAsNumberLists) {
    struct Case {
        const char* a;
        const char* b;
        std::strong_ordering order;
    };
    // The first differing number decides, so 10 beats 2 although its text sorts lower. When one
    // list is the start of the other, the longer is greater, even if the extra part is 0.
    const Case cases[] = {
        {"0.248.10", "0.248.2", std::strong_ordering::greater},
        {"0.248.2.0", "0.248.2", std::strong_ordering::greater},
        {"0.248", "0.248.2", std::strong_ordering::less},
        {"0.248.02", "0.248.2", std::strong_ordering::equal},
        {"v0.248.2", "0.248.2", std::strong_ordering::equal},
        {"1", "0.999.999", std::strong_ordering::greater},
        {"0.248.1", "0.248.2", std::strong_ordering::less},
    };
    for (const auto& c : cases) {
        // Both results are dereferenced unchecked, so a row added here must hold two texts that
        // parse.
        EXPECT_EQ(*parse_version(c.a) <=> *parse_version(c.b), c.order) << c.a << " vs " << c.b;
    }
}

}  // namespace
}  // namespace talvex

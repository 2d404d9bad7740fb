/*
 * Checks that version text splits into its numbers and prints back unchanged, and that malformed
 * text gives an empty result instead of a partly filled version.
 */
#include <gtest/gtest.h>

#include "framework/context.hpp"

TEST(SemVer, TextFormShowsOnlyThePartsPresent) {
    auto v = fw::SemVer::parse("0.248.2");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->major, 0u);
    EXPECT_EQ(v->minor, 248u);
    EXPECT_EQ(v->patch, 2u);
    EXPECT_EQ(v->text(), "0.248.2");
    EXPECT_EQ(fw::SemVer::parse("1.2.3-rc.1+build.5")->text(), "1.2.3-rc.1+build.5");
}

TEST(SemVer, RefusesTextsThatAreNotVersions) {
    // "01.2.3" fails for its leading zero, "1.2.3-" and "1.2.3+" for a suffix mark with nothing
    // after it.
    for (const char* text : {"", "0.248", "0.248.2.0", "01.2.3", "1..3", "1.2.x", "1.2.3-", "1.2.3+", "v1.2.3"}) {
        EXPECT_FALSE(fw::SemVer::parse(text)) << text;
    }
}

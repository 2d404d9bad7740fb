#include <gtest/gtest.h>

#include "text/white_space.hpp"

namespace talvex {
namespace {

TEST(WhiteSpace, TrimsEveryWhiteSpaceCharacterAtTheEnds) {
    const char* spaces[] = {"\t", "\n", "\v", "\f", "\r", " ", "\u0085", "\u00a0", "\u1680", "\u2000", "\u200a",
                            "\u2028", "\u2029", "\u202f", "\u205f", "\u3000"};
    for (const char* s : spaces) {
        EXPECT_EQ(trim_white_space(std::string(s) + "a b" + s), "a b") << s;
    }
    EXPECT_EQ(trim_white_space("\u200ba\u180e"), "\u200ba\u180e");  // no White_Space property
    EXPECT_EQ(trim_white_space("\xc2"), "\xc2");                       // a cut sequence stays
    EXPECT_EQ(trim_white_space("\xc0\xa0x"), "\xc0\xa0x");             // an overlong blank is no blank
    EXPECT_EQ(trim_white_space("  "), "");
}

}  // namespace
}  // namespace talvex

/*
 * Runs a table of patterns against labels and checks that a star stands for any run of characters,
 * even an empty one, while the rest must match exactly, case included, over the whole label.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/url_pattern.hpp"

namespace {

TEST(Glob, MatchesLabels) {
    struct Case {
        const char* pattern;
        const char* label;
        bool matches;
    };
    // In p*t*3 the stars take "opou" and "-" from popout-3. The pattern a*b*a rejects ab because
    // one a cannot serve both ends.
    for (const Case& c : {
             Case{"*", "main", true},
             Case{"*", "popout-3", true},
             Case{"*", "", true},
             Case{"main", "main", true},
             Case{"main", "Main", false},
             Case{"main", "main2", false},
             Case{"pop*", "popout-3", true},
             Case{"pop*", "main", false},
             Case{"*-3", "popout-3", true},
             Case{"p*t*3", "popout-3", true},
             Case{"p*t*4", "popout-3", false},
             Case{"a*b*a", "aba", true},
             Case{"a*b*a", "ab", false},
             Case{"**", "x", true},
             Case{"", "", true},
             Case{"", "x", false},
         }) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.label);
        const auto glob = fw::Glob::compile(c.pattern);
        ASSERT_TRUE(glob.has_value());
        EXPECT_EQ(glob->source(), c.pattern);
        EXPECT_EQ(glob->matches(c.label), c.matches);
    }
}

}  // namespace

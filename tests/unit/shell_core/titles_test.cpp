/*
 * Tests how window_title makes a window's title from the page's, with a fixed name when nothing
 * but white space is left.
 */
#include <gtest/gtest.h>

#include "main/titles.hpp"

namespace talvex {
namespace {

TEST(WindowTitle, TrimsUnicodeWhiteSpaceAndFallsBackToTheProductName) {
    // Only the ends are trimmed: the no-break space inside Desk 7 survives.
    struct Case {
        std::string page;
        std::string window;
    } cases[] = {
        {"", "Talvex Terminal"},
        {"   ", "Talvex Terminal"},
        {"\u00a0\u3000\u2028", "Talvex Terminal"},
        {"\t Desk 7 \n", "Desk 7"},
        {"\u3000Desk\u00a0 7\u205f", "Desk\u00a0 7"},
        {"\u0085x\u0085", "x"},
        {"\u200bx", "\u200bx"},  // zero-width space has no White_Space property
    };
    for (const auto& c : cases) EXPECT_EQ(window_title(c.page), c.window) << c.page;
}

}  // namespace
}  // namespace talvex

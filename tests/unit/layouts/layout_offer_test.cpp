/*
 * Pins down the exact question shown before old desktop layouts are imported, and the JSON that
 * lists them. Both functions take the same list and keep its order. A layout's kind, not its name,
 * decides whether it is described as the desktop itself.
 */
#include "layouts/layout_offer.hpp"

#include <gtest/gtest.h>

namespace talvex {
namespace {

const DesktopLayout trading{"Trading", "workspace", "[1]"};
const DesktopLayout the_desktop{"DESKTOP", "layout", "[2]"};

// The part of the question that does not depend on the layouts; each case adds its own first
// sentence.
constexpr std::string_view rest =
    "\n\nImport them into your account? Each becomes a workspace, opened with WKSP <name>: the panels and what "
    "they showed, in default positions - where they sat on the screen is not kept. A name your account already "
    "has is left as it is, and the desktop's own settings are not changed.\n\nYou are asked this once.";

TEST(LayoutOfferQuestion, NamesEveryLayout) {
    struct Case {
        std::vector<DesktopLayout> layouts;
        std::string first;
    };
    // One layout takes the singular. In the last case a workspace is named DESKTOP and gets no
    // explanation, since its kind is not "layout".
    const std::vector<Case> cases = {
        {{trading}, "This PC's Talvex Terminal desktop kept 1 layout: Trading."},
        {{trading, the_desktop},
         "This PC's Talvex Terminal desktop kept 2 layouts: Trading, DESKTOP (the desktop as you last closed it)."},
        {{the_desktop}, "This PC's Talvex Terminal desktop kept 1 layout: DESKTOP (the desktop as you last closed it)."},
        {{trading, {"DESKTOP", "workspace", "[3]"}, {"b", "workspace", "[4]"}},
         "This PC's Talvex Terminal desktop kept 3 layouts: Trading, DESKTOP, b."},
    };
    for (const Case& c : cases) EXPECT_EQ(layout_offer_question(c.layouts), c.first + std::string(rest));
}

TEST(LayoutsJson, CompactArrayInListOrder) {
    EXPECT_EQ(layouts_json({}), "[]");
    EXPECT_EQ(layouts_json({trading, the_desktop}),
              R"([{"name":"Trading","kind":"workspace","value":"[1]"},{"name":"DESKTOP","kind":"layout","value":"[2]"}])");
    // The length 7 is needed because of the NUL: a blank, a backslash, a newline, the NUL and
    // three bytes of U+FFFD. The first three awkward characters are escaped, while U+FFFD stays as
    // plain UTF-8.
    EXPECT_EQ(layouts_json({{"a\"b", "workspace", std::string(" \\\n\0\xEF\xBF\xBD", 7)}}),
              R"([{"name":"a\"b","kind":"workspace","value":" \\\n\u0000)" "\xEF\xBF\xBD" R"("}])");
}

}  // namespace
}  // namespace talvex

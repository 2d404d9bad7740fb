/*
 * Fills the old client's two registry keys in memory and checks the list of layouts read from
 * them. Workspaces come first, sorted by name, and the desktop's manifest follows as one more
 * entry called DESKTOP. A table covers which values count and how they are ordered; a separate
 * test lets one key fail. Decoding of the values happens below this level, so few cases here touch
 * it.
 */
#include "layouts/old_client_layouts.hpp"

#include <gtest/gtest.h>

#include "memory_registry.hpp"

namespace talvex {
namespace {

using test::key_with;
using test::MemoryKey;
using test::MemoryRegistry;
using test::MemoryValue;
using test::sz;
using test::utf16_bytes;
namespace reg = fw::registry;

// These two paths have to equal the ones the reader opens, since the memory registry finds nothing
// under any other spelling.
const std::u16string workspaces_key = u"Software\\terminal\\terminal-client\\workspaces";
const std::u16string layout_key = u"Software\\terminal\\terminal-client\\layout";

DesktopLayout workspace(std::string name, std::string value) {
    return {std::move(name), "workspace", std::move(value)};
}
// The name and kind are fixed: they come from the reader, not from the registry value, which is
// named manifest.
DesktopLayout desktop(std::string value) { return {"DESKTOP", "layout", std::move(value)}; }

// Both keys as stored, and the layouts expected from them in order.
struct Case {
    const char* label;
    std::optional<std::vector<MemoryValue>> workspaces;  // none: the key is missing
    std::optional<std::vector<MemoryValue>> layout;
    std::vector<DesktopLayout> expected;
};

// Order follows the UTF-8 bytes of the names: "B" (0x42) comes before "a" (0x61), and a name
// starting with 0xC3 after "z". The name "previous" is skipped in any case, but only as a whole,
// so "PREVIOUS2" and "previou" stay.
TEST(ReadOldClientLayouts, Cases) {
    // Blanks are trimmed to judge a value, never to change it: " [] " counts as empty and adds
    // nothing, while " [2] " is kept with its blanks. "[ ]" is not the same as "[]" and so adds a
    // desktop. Of several values named manifest the first usable one is taken: "[]" is passed
    // over, "[1]" is used and "[2]" ignored.
    const std::vector<Case> cases = {
        {"no base key", std::nullopt, std::nullopt, {}},
        {"empty keys", std::vector<MemoryValue>{}, std::vector<MemoryValue>{}, {}},
        {"sorted by bytes",
         std::vector<MemoryValue>{sz(u"b", u"1"), sz(u"B", u"2"), sz(u"a", u"3"), sz(u"ab", u"4")},
         std::nullopt,
         {workspace("B", "2"), workspace("a", "3"), workspace("ab", "4"), workspace("b", "1")}},
        {"non-ASCII after ASCII", std::vector<MemoryValue>{sz(u"\u00e9", u"1"), sz(u"z", u"2"), sz(u"Z", u"3")},
         std::nullopt, {workspace("Z", "3"), workspace("z", "2"), workspace("\xC3\xA9", "1")}},
        {"previous in any case skipped",
         std::vector<MemoryValue>{sz(u"previous", u"1"), sz(u"PREVIOUS", u"2"), sz(u"PrEvIoUs", u"3"),
                                  sz(u"PREVIOUS2", u"4"), sz(u"previou", u"5")},
         std::nullopt, {workspace("PREVIOUS2", "4"), workspace("previou", "5")}},
        {"blank data skipped, padded data kept as is",
         std::vector<MemoryValue>{sz(u"blank", u" \t\r\n"), sz(u"wide", u"\u3000\u00a0\u2028"), sz(u"empty", u""),
                                  sz(u"padded", u"  [1] \n")},
         std::nullopt, {workspace("padded", "  [1] \n")}},
        {"bracket pair with blanks around adds nothing", std::nullopt,
         std::vector<MemoryValue>{sz(u"manifest", u" [] ")}, {}},
        {"blank manifest adds nothing", std::nullopt, std::vector<MemoryValue>{sz(u"manifest", u"\t ")}, {}},
        {"blank between the brackets adds the desktop", std::nullopt,
         std::vector<MemoryValue>{sz(u"manifest", u"[ ]")}, {desktop("[ ]")}},
        {"manifest kept untrimmed, after the workspaces",
         std::vector<MemoryValue>{sz(u"Trading", u"[1]")}, std::vector<MemoryValue>{sz(u"manifest", u" [2] ")},
         {workspace("Trading", "[1]"), desktop(" [2] ")}},
        {"Manifest with a capital adds nothing", std::nullopt,
         std::vector<MemoryValue>{sz(u"Manifest", u"[1]"), sz(u"other", u"[2]")}, {}},
        {"first usable manifest wins", std::nullopt,
         std::vector<MemoryValue>{sz(u"manifest", u"[]"), sz(u"manifest", u"[1]"), sz(u"manifest", u"[2]")},
         {desktop("[1]")}},
        {"other types ignored in both keys",
         std::vector<MemoryValue>{{u"x", reg::reg_expand_sz, utf16_bytes(u"[1]")},
                                  {u"y", reg::reg_multi_sz, utf16_bytes(std::u16string(u"[1]\0\0", 5))},
                                  sz(u"z", u"[3]")},
         std::vector<MemoryValue>{{u"manifest", reg::reg_expand_sz, utf16_bytes(u"[1]")},
                                  {u"manifest", reg::reg_multi_sz, utf16_bytes(std::u16string(u"[1]\0\0", 5))}},
         {workspace("z", "[3]")}},
        {"trailing NULs gone, odd byte dropped",
         std::vector<MemoryValue>{{u"w", reg::reg_sz, utf16_bytes(std::u16string(u"[1]\0\0", 5))}},
         std::vector<MemoryValue>{{u"manifest", reg::reg_sz, [] {
                                       auto bytes = utf16_bytes(u"[2]");
                                       // Three units make 6 bytes; the seventh cannot form a unit
                                       // and has to vanish from the result.
                                       bytes.push_back('x');
                                       return bytes;
                                   }()}},
         {workspace("w", "[1]"), desktop("[2]")}},
    };
    for (const Case& c : cases) {
        MemoryRegistry registry;
        // A missing key and an empty one differ: without a vector no entry is made and opening
        // fails, while an empty vector gives a key that opens and has no values.
        if (c.workspaces) registry.keys[workspaces_key] = key_with(*c.workspaces);
        if (c.layout) registry.keys[layout_key] = key_with(*c.layout);
        EXPECT_EQ(read_old_client_layouts(registry), c.expected) << c.label;
        // Both keys are opened exactly once in this order, even if the first is missing or empty.
        EXPECT_EQ(registry.opened, (std::vector<std::u16string>{workspaces_key, layout_key})) << c.label;
    }
}

TEST(ReadOldClientLayouts, OneFailingKeyLeavesTheOther) {
    MemoryRegistry registry;
    // The key opens but its query fails, so its stored value must not appear, and reading has to
    // go on with the second key.
    registry.keys[workspaces_key] = key_with({sz(u"w", u"[1]")}, reg::error_access_denied);
    registry.keys[layout_key] = key_with({sz(u"manifest", u"[2]")});
    EXPECT_EQ(read_old_client_layouts(registry), (std::vector<DesktopLayout>{desktop("[2]")}));
}

}  // namespace
}  // namespace talvex

/*
 * Checks how the string values of one registry key are read and turned into UTF-8. The reader
 * opens the key, queries the count and largest sizes, then enumerates that many values with
 * buffers sized once. Failure to open or query gives an empty list, and a value that cannot be
 * fetched is left out without ending the loop. The memory registry's logs show which calls were
 * made, and its after_query hook changes the key between the query and the enumeration.
 */
#include "layouts/registry_strings.hpp"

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

constexpr std::u16string_view path = u"Software\\x";

TEST(ReadRegistryStrings, MissingKeyGivesNothingAndOpensForReading) {
    MemoryRegistry registry;
    EXPECT_TRUE(read_registry_strings(registry, path).empty());
    ASSERT_EQ(registry.opened.size(), 1u);
    EXPECT_EQ(registry.opened[0], path);
    // Asking for more than read access could fail for a user who may only read the key.
    EXPECT_EQ(registry.access[0], reg::key_read);
}

TEST(ReadRegistryStrings, FailingInformationQueryGivesNothing) {
    MemoryRegistry registry;
    registry.keys[std::u16string(path)] = key_with({sz(u"a", u"x")}, reg::error_access_denied);
    EXPECT_TRUE(read_registry_strings(registry, path).empty());
    // An empty log shows that enumeration was never tried; without the query there are no sizes to
    // make buffers from.
    EXPECT_TRUE(registry.name_spans.empty());
}

// A value as stored, and the UTF-8 name and data expected from it.
struct DecodeCase {
    const char* label;
    MemoryValue value;
    std::string name;
    std::string data;
};

// Takes ints so that characters and numbers above 127 can be mixed in one list; the low 8 bits of
// each are kept.
std::vector<std::uint8_t> bytes_of(std::initializer_list<int> list) {
    std::vector<std::uint8_t> bytes;
    for (int b : list) bytes.push_back(static_cast<std::uint8_t>(b));
    return bytes;
}

TEST(ReadRegistryStrings, DecodesEachValueAsStored) {
    // NULs are stripped from the end only, so "a\0b\0" keeps its inner one, and an odd last byte
    // is dropped. A surrogate without its partner becomes U+FFFD and its neighbour survives: 3D D8
    // is the high surrogate 0xD83D, and the "x" after it is kept.
    const std::vector<DecodeCase> cases = {
        {"terminating NUL", sz(u"n", u"text"), "n", "text"},
        {"no NUL", {u"n", reg::reg_sz, utf16_bytes(u"text")}, "n", "text"},
        {"several trailing NULs", {u"n", reg::reg_sz, utf16_bytes(std::u16string(u"ab\0\0\0", 5))}, "n", "ab"},
        {"inner NUL stays", {u"n", reg::reg_sz, utf16_bytes(std::u16string(u"a\0b\0", 4))}, "n",
         std::string("a\0b", 3)},
        {"only NULs", {u"n", reg::reg_sz, utf16_bytes(std::u16string(u"\0\0", 2))}, "n", ""},
        {"empty data", {u"n", reg::reg_sz, {}}, "n", ""},
        {"odd byte count", {u"n", reg::reg_sz, bytes_of({'a', 0, 'b', 0, 'c'})}, "n", "ab"},
        {"single byte", {u"n", reg::reg_sz, bytes_of({'a'})}, "n", ""},
        {"non-ASCII", sz(u"\u00e9t\u00e9", u"\u65e5\u672c"), "\xC3\xA9t\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"surrogate pair", sz(u"n", u"\U0001F600"), "n", "\xF0\x9F\x98\x80"},
        {"unpaired high surrogate", {u"n", reg::reg_sz, bytes_of({0x3D, 0xD8, 'x', 0})}, "n", "\xEF\xBF\xBDx"},
        {"unpaired low surrogate at end", {u"n", reg::reg_sz, bytes_of({'x', 0, 0x00, 0xDE})}, "n",
         "x\xEF\xBF\xBD"},
        {"reversed pair", {u"n", reg::reg_sz, bytes_of({0x00, 0xDE, 0x3D, 0xD8})}, "n",
         "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"unpaired surrogate in the name", {std::u16string(1, char16_t{0xD800}), reg::reg_sz, {}}, "\xEF\xBF\xBD",
         ""},
        {"long name", sz(std::u16string(300, u'w'), u"x"), std::string(300, 'w'), "x"},
    };
    for (const DecodeCase& c : cases) {
        MemoryRegistry registry;
        registry.keys[std::u16string(path)] = key_with({c.value});
        const auto entries = read_registry_strings(registry, path);
        // Must stop the test when it fails, as entries[0] would not exist.
        ASSERT_EQ(entries.size(), 1u) << c.label;
        EXPECT_EQ(entries[0], (RegistryString{c.name, c.data})) << c.label;
    }
}

TEST(ReadRegistryStrings, KeepsOnlyStringValuesInEnumerationOrder) {
    MemoryRegistry registry;
    // The type decides, not the content: the binary value holds valid UTF-16 text and is still
    // left out. "z" stays before "a", so nothing is sorted at this level.
    registry.keys[std::u16string(path)] = key_with({
        sz(u"z", u"1"),
        {u"expand", reg::reg_expand_sz, utf16_bytes(u"%PATH%")},
        {u"multi", reg::reg_multi_sz, utf16_bytes(std::u16string(u"a\0b\0\0", 5))},
        {u"dword", reg::reg_dword, bytes_of({1, 0, 0, 0})},
        {u"binary", reg::reg_binary, bytes_of({'h', 0, 'i', 0})},
        sz(u"a", u"2"),
    });
    const auto entries = read_registry_strings(registry, path);
    EXPECT_EQ(entries, (std::vector<RegistryString>{{"z", "1"}, {"a", "2"}}));
}

TEST(ReadRegistryStrings, SizesBuffersOnceFromTheQuery) {
    MemoryRegistry registry;
    // The longest name and the longest data sit in different values, so each size has to be found
    // separately. "longer text" is 11 units, and with its NUL 24 bytes.
    registry.keys[std::u16string(path)] = key_with({sz(u"abc", u"x"), sz(u"a", u"longer text")});
    ASSERT_EQ(read_registry_strings(registry, path).size(), 2u);
    EXPECT_EQ(registry.name_spans, (std::vector<std::size_t>{4, 4}));     // longest name 3, + 1
    EXPECT_EQ(registry.data_spans, (std::vector<std::size_t>{26, 26}));  // longest data 24 bytes, + 2
}

TEST(ReadRegistryStrings, ValuesChangedAfterTheQuery) {
    MemoryRegistry registry;
    // Each data item is 4 bytes and each name 1 unit, so the buffers hold 6 bytes and 2 units. The
    // steps below depend on these sizes.
    MemoryKey key = key_with({sz(u"a", u"1"), sz(u"b", u"2"), sz(u"c", u"3")});

    // Data that grew beyond the buffer is skipped, not re-read; the others still come.
    key.after_query = [](MemoryKey& k) { k.values[1] = sz(u"b", u"grown well beyond"); };
    // The registry gets a copy, so the hook changes that copy and key still has its three values
    // for the next step.
    registry.keys[std::u16string(path)] = key;
    // The grown text needs 36 bytes and only 6 are there, so the fetch reports error_more_data.
    EXPECT_EQ(read_registry_strings(registry, path), (std::vector<RegistryString>{{"a", "1"}, {"c", "3"}}));

    // A longer name is skipped too.
    key.after_query = [](MemoryKey& k) { k.values[0] = sz(u"longer", u"1"); };
    registry.keys[std::u16string(path)] = key;
    // "longer" needs 7 units with its NUL, and the name buffer has 2.
    EXPECT_EQ(read_registry_strings(registry, path), (std::vector<RegistryString>{{"b", "2"}, {"c", "3"}}));

    // A deleted value leaves an index past the end; the loop still runs to the queried count.
    key.after_query = [](MemoryKey& k) { k.values.erase(k.values.begin()); };
    registry.keys[std::u16string(path)] = key;
    // The earlier reads logged their calls here too, and would spoil the count below.
    registry.name_spans.clear();
    // With "a" gone, "b" and "c" move to indexes 0 and 1, and index 2 finds nothing.
    EXPECT_EQ(read_registry_strings(registry, path), (std::vector<RegistryString>{{"b", "2"}, {"c", "3"}}));
    EXPECT_EQ(registry.name_spans.size(), 3u);

    // A value added since is not read.
    key.after_query = [](MemoryKey& k) { k.values.push_back(sz(u"d", u"4")); };
    registry.keys[std::u16string(path)] = key;
    // "d" sits at index 3, while the queried count of 3 ends the loop at index 2.
    EXPECT_EQ(read_registry_strings(registry, path).size(), 3u);
}

}  // namespace
}  // namespace talvex

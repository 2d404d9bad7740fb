/*
 * Checks how read_window_json turns the bytes of a window.json into a Saved, or rejects them. Most
 * rules are rows of one parameterised test: a row gives the bytes and the expected optional, and
 * the helpers one and saved_one build matching input and result for a file with the single key K.
 * Two separate tests cover the order of the keys and very deep nesting. The reader is strict about
 * the members it knows and lenient about those it does not.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "placement/placement_file.hpp"

namespace talvex {

// Shows a Saved as JSON when a comparison fails. It stands outside the unnamed namespace because
// the test library finds it by argument-dependent lookup in the namespace of Saved.
void PrintTo(const Saved& saved, std::ostream* os) { *os << window_json_text(saved); }

namespace {

// Holds the same values as good_placement below; the two must change together.
const Placement p1{.x = 240, .y = 90, .width = 1440, .height = 900, .maximized = false};

// Pastes the text in unchecked as the value of K, so a row can pass a malformed placement inside
// an otherwise valid file.
std::string one(const std::string& placement_text) {
    return R"({"arrangements": {"K": )" + placement_text + R"(}, "order": ["K"]})";
}

// The result expected from one() when its placement text is accepted.
Saved saved_one(const Placement& placement) {
    return Saved{.arrangements = {{"K", placement}}, .order = {"K"}};
}

const std::string good_placement = R"({"x": 240, "y": 90, "width": 1440, "height": 900, "maximized": false})";

// An expected Saved{} and an expected nullopt are different outcomes: the first is a valid file
// that holds nothing, the second a file that was refused.
struct ReadCase {
    const char* name;
    // A std::string built with an explicit length can hold a zero byte. The rows with "{}\0" need
    // this, since a plain literal would end at the zero and look like a valid "{}".
    std::string bytes;
    std::optional<Saved> expected;  // none: the file counts as empty
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadWindowJson : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadWindowJson, FollowsTheReadingRules) {
    const ReadCase& c = GetParam();
    // Compares the optionals whole, so a row fails both when a bad file is accepted and when a
    // good one is refused.
    EXPECT_EQ(read_window_json(c.bytes), c.expected);
}

// The lowest and highest signed 32-bit position and the highest and lowest unsigned 32-bit size;
// the rows just beyond them must be refused.
const Placement edges{.x = -2147483648, .y = 2147483647, .width = 4294967295U, .height = 0, .maximized = true};

// One bad value rejects the whole file, not just its entry. Numbers must be written as integers,
// so 1440.0 and 1e3 fail although their values are whole. A known member given twice is an error
// even with equal values, but a repeated key inside arrangements takes the later placement. Array
// forms go by position: the root is arrangements then order, where order may be absent, and a
// placement is exactly x, y, width, height, maximized. The order list is kept as read, with
// duplicates and keys that have no arrangement.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReadWindowJson,
    testing::Values(
        ReadCase{"object_form", one(good_placement), saved_one(p1)},
        ReadCase{"surrounding_whitespace", " \t\r\n" + one(good_placement) + "\n\r\t ", saved_one(p1)},
        ReadCase{"empty_object", "{}", Saved{}},
        ReadCase{"empty_array", "[]", Saved{}},
        ReadCase{"array_form", R"([{"K": )" + good_placement + R"(}, ["K"]])", saved_one(p1)},
        ReadCase{"array_form_only_arrangements", R"([{"K": )" + good_placement + "}]",
                 Saved{.arrangements = {{"K", p1}}, .order = {}}},
        ReadCase{"array_form_third_element", R"([{}, [], []])", std::nullopt},
        ReadCase{"placement_as_array", one("[240, 90, 1440, 900, false]"), saved_one(p1)},
        ReadCase{"placement_array_of_four", one("[240, 90, 1440, 900]"), std::nullopt},
        ReadCase{"placement_array_of_six", one("[240, 90, 1440, 900, false, 1]"), std::nullopt},
        ReadCase{"placement_array_nested", one("[240, 90, 1440, 900, [false]]"), std::nullopt},
        ReadCase{"members_in_any_order_others_skipped",
                 one(R"({"maximized": false, "extra": {"a": [1, {"b": null}], "x": 1}, "height": 900, "width": 1440,
                         "y": 90, "x": 240, "z": 1.5e3})"),
                 saved_one(p1)},
        ReadCase{"unknown_root_members_skipped",
                 R"({"v": [[{"arrangements": 1}]], "arrangements": {}, "w": "x", "order": [], "n": null})", Saved{}},
        ReadCase{"edges_of_the_ranges", one(R"({"x": -2147483648, "y": 2147483647, "width": 4294967295, "height": 0,
                                               "maximized": true})"),
                 saved_one(edges)},
        ReadCase{"minus_zero_is_zero", one(R"({"x": -0, "y": 0, "width": -0, "height": 0, "maximized": false})"),
                 saved_one(Placement{})},
        ReadCase{"x_above_range", one(R"({"x": 2147483648, "y": 0, "width": 0, "height": 0, "maximized": false})"),
                 std::nullopt},
        ReadCase{"x_below_range", one(R"({"x": -2147483649, "y": 0, "width": 0, "height": 0, "maximized": false})"),
                 std::nullopt},
        ReadCase{"width_above_range", one(R"({"x": 0, "y": 0, "width": 4294967296, "height": 0, "maximized": false})"),
                 std::nullopt},
        ReadCase{"huge_integer", one(R"({"x": 0, "y": 0, "width": 99999999999999999999999, "height": 0,
                                        "maximized": false})"),
                 std::nullopt},
        ReadCase{"negative_width", one(R"({"x": 0, "y": 0, "width": -1, "height": 0, "maximized": false})"),
                 std::nullopt},
        ReadCase{"fraction", one(R"({"x": 240, "y": 90, "width": 1440.0, "height": 900, "maximized": false})"),
                 std::nullopt},
        ReadCase{"exponent", one(R"({"x": 240, "y": 90, "width": 1e3, "height": 900, "maximized": false})"),
                 std::nullopt},
        ReadCase{"number_as_string", one(R"({"x": "240", "y": 90, "width": 1440, "height": 900, "maximized": false})"),
                 std::nullopt},
        ReadCase{"null_position", one(R"({"x": null, "y": 90, "width": 1440, "height": 900, "maximized": false})"),
                 std::nullopt},
        ReadCase{"maximized_as_number", one(R"({"x": 240, "y": 90, "width": 1440, "height": 900, "maximized": 1})"),
                 std::nullopt},
        ReadCase{"missing_member", one(R"({"x": 240, "y": 90, "width": 1440, "height": 900})"), std::nullopt},
        ReadCase{"duplicate_member", one(R"({"x": 240, "y": 90, "width": 1440, "height": 900, "maximized": false,
                                            "x": 240})"),
                 std::nullopt},
        ReadCase{"duplicate_arrangement_key_later_wins",
                 R"({"arrangements": {"K": [1, 2, 3, 4, true], "K": )" + good_placement + R"(}, "order": ["K"]})",
                 saved_one(p1)},
        ReadCase{"duplicate_arrangements", R"({"arrangements": {}, "order": [], "arrangements": {}})", std::nullopt},
        ReadCase{"duplicate_order", R"({"order": [], "order": []})", std::nullopt},
        ReadCase{"arrangements_as_array", R"({"arrangements": []})", std::nullopt},
        ReadCase{"arrangements_null", R"({"arrangements": null})", std::nullopt},
        ReadCase{"order_with_a_number", R"({"order": ["a", 1]})", std::nullopt},
        ReadCase{"order_as_object", R"({"order": {}})", std::nullopt},
        ReadCase{"order_duplicates_and_unknown_keys_kept", R"({"order": ["b", "a", "b"]})",
                 Saved{.arrangements = {}, .order = {"b", "a", "b"}}},
        ReadCase{"escapes_decoded", R"({"order": ["a\\b\"c\u00e9\ud83d\ude00\n"]})",
                 Saved{.arrangements = {}, .order = {"a\\b\"c\xC3\xA9\xF0\x9F\x98\x80\n"}}},
        ReadCase{"bad_escape", R"({"order": ["\x"]})", std::nullopt},
        ReadCase{"lone_surrogate", R"({"order": ["\ud83d"]})", std::nullopt},
        ReadCase{"bytes_not_utf8", "{\"order\": [\"\xC3\x28\"]}", std::nullopt},
        ReadCase{"raw_control_in_string", "{\"order\": [\"a\x01\"]}", std::nullopt},
        ReadCase{"byte_order_mark", "\xEF\xBB\xBF" + one(good_placement), std::nullopt},
        ReadCase{"empty_file", "", std::nullopt},
        ReadCase{"only_whitespace", " \n", std::nullopt},
        ReadCase{"trailing_text", one(good_placement) + " x", std::nullopt},
        ReadCase{"second_value", "{} {}", std::nullopt},
        ReadCase{"nul_after_value", std::string("{}\0", 3), std::nullopt},
        ReadCase{"nul_after_value_and_garbage", std::string("{}\0garbage", 10), std::nullopt},
        ReadCase{"root_string", R"("arrangements")", std::nullopt},
        ReadCase{"root_number", "1", std::nullopt},
        ReadCase{"comment", "/* c */ {}", std::nullopt},
        ReadCase{"form_feed_whitespace", "\f{}", std::nullopt},
        ReadCase{"truncated", one(good_placement).substr(0, 40), std::nullopt}));

TEST(ReadWindowJson, KeysSortByBytes) {
    // The keys arrive unsorted, one of them as an escape that is decoded before sorting. Capital B
    // is 0x42, a is 0x61, b is 0x62 and the accented letter starts with 0xC3, so it comes last.
    // The file has no order member and is still accepted.
    const auto saved = read_window_json(
        R"({"arrangements": {"b": [0,0,0,0,false], "\u00e9": [0,0,0,0,false], "a": [0,0,0,0,false],
                             "ab": [0,0,0,0,false], "B": [0,0,0,0,false]}})");
    ASSERT_TRUE(saved);
    std::string keys;
    for (const auto& [key, placement] : saved->arrangements) keys += key + " ";
    EXPECT_EQ(keys, "B a ab b \xC3\xA9 ");
}

TEST(ReadWindowJson, DeepNestingInSkippedValuesIsRead) {
    // A skipped value may nest 10,000 levels deep, so skipping must not hit a depth limit or run
    // out of stack.
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    EXPECT_EQ(read_window_json(R"({"skip": )" + deep + "}"), Saved{});
    // Dropping one opening bracket leaves 9,999 against 10,000 closing ones. Skipped values are
    // ignored but must still be well formed.
    EXPECT_EQ(read_window_json(R"({"skip": )" + deep.substr(1) + "}"), std::nullopt);
}

}  // namespace
}  // namespace talvex

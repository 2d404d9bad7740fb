/*
 * Pins the exact text window_json_text writes for a Saved value: two-space indentation, fixed
 * member order and no newline at the end. Several tests compare whole strings, so a change of
 * spacing or order fails here. The escape tests also feed the text to read_window_json and expect
 * the same Saved back, which ties writer and reader together.
 */
#include <gtest/gtest.h>

#include <string>

#include "placement/placement_file.hpp"

namespace talvex {
namespace {

TEST(WindowJsonText, WritesTheExampleByteForByte) {
    const Saved saved{.arrangements = {{"K", {.x = 240, .y = 90, .width = 1440, .height = 900, .maximized = false}}},
                      .order = {"K"}};
    EXPECT_EQ(window_json_text(saved),
              "{\n"
              "  \"arrangements\": {\n"
              "    \"K\": {\n"
              "      \"x\": 240,\n"
              "      \"y\": 90,\n"
              "      \"width\": 1440,\n"
              "      \"height\": 900,\n"
              "      \"maximized\": false\n"
              "    }\n"
              "  },\n"
              "  \"order\": [\n"
              "    \"K\"\n"
              "  ]\n"
              "}");
}

// Arrangements come out sorted by key, a before b, while order keeps its own sequence b, a, gone.
// The name gone has no arrangement and is still written.
TEST(WindowJsonText, WritesSeveralEntriesInKeyOrderAndNegatives) {
    // The numbers sit at the ends of their ranges: x and y are signed 32-bit, width and height
    // unsigned. An integer -0 is plain 0, and the omitted maximized is written as false.
    const Saved saved{.arrangements = {{"b", {.x = -1920, .y = -0, .width = 0, .height = 4294967295U, .maximized = true}},
                                       {"a", {.x = -2147483648, .y = 2147483647, .width = 1, .height = 2}}},
                      .order = {"b", "a", "gone"}};
    EXPECT_EQ(window_json_text(saved),
              "{\n"
              "  \"arrangements\": {\n"
              "    \"a\": {\n"
              "      \"x\": -2147483648,\n"
              "      \"y\": 2147483647,\n"
              "      \"width\": 1,\n"
              "      \"height\": 2,\n"
              "      \"maximized\": false\n"
              "    },\n"
              "    \"b\": {\n"
              "      \"x\": -1920,\n"
              "      \"y\": 0,\n"
              "      \"width\": 0,\n"
              "      \"height\": 4294967295,\n"
              "      \"maximized\": true\n"
              "    }\n"
              "  },\n"
              "  \"order\": [\n"
              "    \"b\",\n"
              "    \"a\",\n"
              "    \"gone\"\n"
              "  ]\n"
              "}");
}

TEST(WindowJsonText, WritesEmptyContainersOnTheMemberLine) {
    EXPECT_EQ(window_json_text(Saved{}), "{\n  \"arrangements\": {},\n  \"order\": []\n}");
}

struct EscapeCase {
    std::string key;
    std::string written;
};

class WindowJsonEscapes : public testing::TestWithParam<EscapeCase> {};

// The key goes into order alone, so the expected text differs between cases only in that one array
// element.
TEST_P(WindowJsonEscapes, EscapesKeysAsTheFormatSays) {
    const Saved saved{.arrangements = {}, .order = {GetParam().key}};
    EXPECT_EQ(window_json_text(saved), "{\n  \"arrangements\": {},\n  \"order\": [\n    " + GetParam().written + "\n  ]\n}");
    EXPECT_EQ(read_window_json(window_json_text(saved)), saved);
}

// Quotes, backslashes and control characters are escaped, with the short form where JSON has one
// and four lowercase hex digits otherwise. Slash, 0x7f and UTF-8 bytes pass through unchanged. The
// key starting with a zero byte needs its explicit length 4, or it would be cut to nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, WindowJsonEscapes,
    testing::Values(EscapeCase{R"(\\.\DISPLAY1=1920x1080@0,0*100)", R"("\\\\.\\DISPLAY1=1920x1080@0,0*100")"},
                    EscapeCase{"say \"hi\"", R"("say \"hi\"")"},
                    EscapeCase{"\b\t\n\f\r", R"("\b\t\n\f\r")"},
                    EscapeCase{std::string("\x00\x01\x0b\x1f", 4), R"("\u0000\u0001\u000b\u001f")"},
                    EscapeCase{"\x7f/", "\"\x7f/\""},
                    EscapeCase{"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x96\xA5", "\"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x96\xA5\""}));

TEST(WindowJsonText, EscapedKeysAsArrangementNames) {
    const Saved saved{.arrangements = {{"a\\\"b", {}}}, .order = {"a\\\"b"}};
    const std::string text = window_json_text(saved);
    // The key is a, backslash, quote, b; each of the middle two gains a backslash in the file, and
    // C++ quoting doubles them again here.
    EXPECT_NE(text.find("    \"a\\\\\\\"b\": {\n"), std::string::npos) << text;
    EXPECT_EQ(read_window_json(text), saved);
}

}  // namespace
}  // namespace talvex

/*
 * Pins how text is turned into its form-urlencoded shape and back. Single strings are encoded on
 * their own, pairs are joined with = and &, and such text is split into decoded pairs again. The
 * last test chains serializer and parser, so a change to the escaping on one side has to be
 * matched on the other.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/url.hpp"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(FormUrlencoded, OfflineAddressOfAnAppHostPage) {
    const auto page = fw::Url::parse("https://app.talvex.example/desk?id=7#top");
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(fw::form_urlencode(page->href()), "https%3A%2F%2Fapp.talvex.example%2Fdesk%3Fid%3D7%23top");
    EXPECT_EQ(fw::form_urlencoded_serialize({{"retry", page->href()}}),
              "retry=https%3A%2F%2Fapp.talvex.example%2Fdesk%3Fid%3D7%23top");

    // Blanks in a value become "+"; a parsed address already carries its blanks as %20.
    EXPECT_EQ(fw::form_urlencode("https://app.talvex.example/my desk"), "https%3A%2F%2Fapp.talvex.example%2Fmy+desk");
    const auto with_blank = fw::Url::parse("https://app.talvex.example/my desk?q=a b");
    ASSERT_TRUE(with_blank.has_value());
    // The parser has already turned each blank into %20, and encoding then escapes that percent
    // sign as %25, so the result holds %2520 and no plus.
    EXPECT_EQ(fw::form_urlencode(with_blank->href()),
              "https%3A%2F%2Fapp.talvex.example%2Fmy%2520desk%3Fq%3Da%2520b");
}

TEST(FormUrlencoded, ByteClasses) {
    EXPECT_EQ(fw::form_urlencode("AZaz09*-._"), "AZaz09*-._");
    EXPECT_EQ(fw::form_urlencode("a b  c"), "a+b++c");
    EXPECT_EQ(fw::form_urlencode("~!'()+&=%"), "%7E%21%27%28%29%2B%26%3D%25");
    EXPECT_EQ(fw::form_urlencode("\xC3\xA4\xE2\x82\xAC"), "%C3%A4%E2%82%AC");
    // The explicit length of 2 keeps the leading zero byte, which would otherwise end the string
    // at once.
    EXPECT_EQ(fw::form_urlencode(std::string("\0\x7F", 2)), "%00%7F");
    EXPECT_EQ(fw::form_urlencode("\xFF"), "%EF%BF%BD");
    EXPECT_EQ(fw::form_urlencode(""), "");
    EXPECT_EQ(fw::form_urlencoded_serialize({{"a b", "c&d"}, {"", ""}, {"e", "="}}), "a+b=c%26d&=&e=%3D");
    EXPECT_EQ(fw::form_urlencoded_serialize({}), "");
}

TEST(FormUrlencoded, Parse) {
    EXPECT_EQ(fw::form_urlencoded_parse("retry=https%3A%2F%2Fh%2Fdesk%3Fid%3D7%23top"),
              (Pairs{{"retry", "https://h/desk?id=7#top"}}));
    EXPECT_EQ(fw::form_urlencoded_parse("a+b=c+d%2B"), (Pairs{{"a b", "c d+"}}));
    // Empty pieces between ampersands yield no pair, and the first = splits a piece, so d==e gives
    // the value =e.
    EXPECT_EQ(fw::form_urlencoded_parse("&&a&b=&=c&d==e&"), (Pairs{{"a", ""}, {"b", ""}, {"", "c"}, {"d", "=e"}}));
    EXPECT_EQ(fw::form_urlencoded_parse("%zz=%4&%=%41"), (Pairs{{"%zz", "%4"}, {"%", "A"}}));
    EXPECT_EQ(fw::form_urlencoded_parse("x=%FF%C3"), (Pairs{{"x", "\xEF\xBF\xBD\xEF\xBF\xBD"}}));
    EXPECT_EQ(fw::form_urlencoded_parse(""), Pairs{});
}

TEST(FormUrlencoded, ParseReadsBackWhatSerializeWrote) {
    // The value %41 must come back as those three characters, not as A, so its percent sign has to
    // be escaped.
    const Pairs pairs{{"retry", "https://app.talvex.example/a b?q=1&r=2#f"}, {"\xC3\xA4 +", "%41"}, {"", "="}};
    EXPECT_EQ(fw::form_urlencoded_parse(fw::form_urlencoded_serialize(pairs)), pairs);
}

}  // namespace

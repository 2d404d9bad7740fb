/*
 * Compiles URL patterns into one text per address component and matches parsed addresses against
 * them. One helper compares the compiled components with an expected list, and another compiles a
 * pattern once and tries it on several addresses. The first tests settle defaults, canonical
 * spelling and which texts are refused, and the later ones show what these mean for matching. Both
 * sides are brought to canonical form before they are compared, so different spellings of one host
 * still match.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "framework/url_pattern.hpp"

namespace {

// The expected texts follow the numeric order of the component enum: scheme, user name, password,
// host name, port, path, query and fragment. A list that is too short still compiles, and its
// missing entries are then compared as empty strings.
void expect_components(const char* text, const std::array<std::string, fw::UrlPattern::count>& expected) {
    SCOPED_TRACE(text);
    const auto pattern = fw::UrlPattern::compile(text);
    ASSERT_TRUE(pattern.has_value());
    EXPECT_EQ(pattern->source(), text);
    for (std::size_t c = 0; c < fw::UrlPattern::count; ++c) {
        EXPECT_EQ(pattern->component(static_cast<fw::UrlPattern::Component>(c)), expected[c]) << "component " << c;
    }
}

TEST(UrlPattern, CompilesTheAppHostPattern) {
    expect_components("https://app.talvex.example/*", {"https", "*", "*", "app.talvex.example", "", "/*", "*", "*"});
}

TEST(UrlPattern, DefaultsAndCanonicalForms) {
    expect_components("HTTPS://App.Example/*", {"https", "*", "*", "app.example", "", "/*", "*", "*"});
    expect_components("https://app.example/", {"https", "*", "*", "app.example", "", "*", "*", "*"});
    expect_components("https://app.example", {"https", "*", "*", "app.example", "", "*", "*", "*"});
    expect_components("https://app.example/?#", {"https", "*", "*", "app.example", "", "*", "*", "*"});
    expect_components("https://app.example:443/*", {"https", "*", "*", "app.example", "", "/*", "*", "*"});
    expect_components("https://app.example:08443/*", {"https", "*", "*", "app.example", "8443", "/*", "*", "*"});
    expect_components("https://app.example/x?q=1#f", {"https", "*", "*", "app.example", "", "/x", "q=1", "f"});
    expect_components("https://u@%61pp.example/a b*", {"https", "u", "*", "app.example", "", "/a%20b*", "*", "*"});
    expect_components("https://*.example.com/*.js", {"https", "*", "*", "*.example.com", "", "/*.js", "*", "*"});
    expect_components("http*://h/*", {"http*", "*", "*", "h", "", "/*", "*", "*"});
    // The escaped star keeps its backslash in the component text, which tells it apart from a
    // wildcard.
    expect_components("https://h/a\\*b", {"https", "*", "*", "h", "", "/a\\*b", "*", "*"});
    expect_components("https://h/a/../b/*", {"https", "*", "*", "h", "", "/b/*", "*", "*"});
    expect_components("data:*", {"data", "*", "*", "", "", "*", "*", "*"});
}

// Patterns need an absolute address with a valid scheme. Named groups, regular expressions, braces
// and the modifiers ? and + are refused rather than read as plain text, and so are a password, a
// bad host or port, and a backslash with nothing after it.
TEST(UrlPattern, TextsOutsideTheSubsetAreErrors) {
    for (const char* text : {
             "",
             "app.talvex.example/*",
             "/desk/*",
             "https://a/:id",
             "https://a/(\\d+)",
             "https://a/{x}?",
             "https://a/*?x",
             "https://a/x+",
             "https://user:pass@a/*",
             "https://a b/*",
             "https://a:99999/*",
             "https://a:8x/*",
             "ht_tp://a/*",
             "https://a/\\",
             "1https://a/*",
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(fw::UrlPattern::compile(text).has_value());
    }
}

struct MatchCase {
    const char* url;
    bool matches;
};

// A pattern that does not compile ends the helper at once, since there would be nothing to match
// with.
void expect_matches(const char* pattern_text, std::initializer_list<MatchCase> cases) {
    const auto pattern = fw::UrlPattern::compile(pattern_text);
    ASSERT_TRUE(pattern.has_value()) << pattern_text;
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(std::string(pattern_text) + " against " + c.url);
        const auto url = fw::Url::parse(c.url);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(pattern->matches(*url), c.matches);
    }
}

// User information and an explicit :443 make no difference, because the pattern leaves the
// credentials open and 443 is the default port. The allowed address inside a path or query does
// not help, as each component is compared in its own place. The blob address fails on its scheme,
// even though it has the same origin as the address inside it.
TEST(UrlPattern, AppHostGrant) {
    expect_matches("https://app.talvex.example/*", {
                                                       {"https://app.talvex.example/", true},
                                                       {"https://app.talvex.example/desk?id=7#top", true},
                                                       {"https://app.talvex.example:443/x", true},
                                                       {"https://user:pw@app.talvex.example/x", true},
                                                       {"https://APP.talvex.example/x", true},
                                                       {"https://app.talvex.example:8443/", false},
                                                       {"http://app.talvex.example/", false},
                                                       {"wss://app.talvex.example/", false},
                                                       {"https://sub.app.talvex.example/", false},
                                                       {"https://app.talvex.examplex/", false},
                                                       {"https://app.talvex.example.attacker.example/", false},
                                                       {"https://attacker.example/https://app.talvex.example/", false},
                                                       {"https://attacker.example/?https://app.talvex.example/", false},
                                                       {"about:blank", false},
                                                       {"blob:https://app.talvex.example/uuid", false},
                                                   });
}

// Leaving out the path, query or fragment accepts any value for it, so /x#top also matches
// /x?a#top. Once a component is given it has to be there, which is why /x fails against the
// pattern with ?q=1.
TEST(UrlPattern, ComponentsMatchOnTheirOwn) {
    expect_matches("https://app.host/", {{"https://app.host/any/path?q#f", true}, {"https://app.hostx/", false}});
    expect_matches("https://app.host:8443/*", {{"https://app.host:8443/", true}, {"https://app.host/", false}});
    // The star may span several labels, but the dot after it is literal, so example.com and
    // aexample.com do not match.
    expect_matches("https://*.example.com/*", {
                                                  {"https://a.example.com/", true},
                                                  {"https://a.b.example.com/", true},
                                                  {"https://example.com/", false},
                                                  {"https://aexample.com/", false},
                                              });
    // The star also crosses slashes and may match nothing, as in /.js.
    expect_matches("https://h/*.js", {{"https://h/a/b.js", true}, {"https://h/a.json", false}, {"https://h/.js", true}});
    expect_matches("https://h/x?q=1", {{"https://h/x?q=1", true}, {"https://h/x?q=2", false}, {"https://h/x", false}});
    expect_matches("https://h/x#top", {{"https://h/x#top", true}, {"https://h/x", false}, {"https://h/x?a#top", true}});
    expect_matches("https://u@h/*", {{"https://u@h/", true}, {"https://u:p@h/", true}, {"https://h/", false}});
    expect_matches("http*://h/*", {{"http://h/", true}, {"https://h/", true}, {"ftp://h/", false}});
    expect_matches("https://h/a\\*b", {{"https://h/a*b", true}, {"https://h/axb", false}});
    expect_matches("https://127.0.0.1/*", {{"https://0x7f.1/", true}});
    // A plain colon would start a named group, so the colons of an IPv6 host are escaped.
    expect_matches("https://[\\:\\:1]/*", {{"https://[0::1]/", true}});
}

// The pattern needs ten a's and then a final b: ten in the address are enough and nine are not.
// The long run without a b is where trying every way to divide the a's among the stars would take
// very many steps.
TEST(UrlPattern, ManyWildcardsStayCorrect) {
    expect_matches("https://h/*a*a*a*a*a*a*a*a*a*a*b", {
                                                          {"https://h/aaaaaaaaaab", true},
                                                          {"https://h/aaaaaaaaab", false},
                                                          {"https://h/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
                                                      });
}

}  // namespace

/*
 * Feeds input strings, some with a base address, to the URL parser and compares the serialized
 * result with the expected text. Most tests are tables run through one shared helper, which also
 * parses each result a second time to see that it no longer changes. The tables follow the parts
 * of an address from outer whitespace through credentials, port and path to query and fragment,
 * then turn to relative references and file addresses. The last test reads the separate parts
 * through the getters.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/url.hpp"

namespace {

struct Case {
    const char* input;
    const char* base;  // nullptr: none
    const char* href;  // nullptr: the parser fails
};

// Runs one row. An ASSERT failure leaves only this function, so the calling loop still goes on to
// the next row.
void check(const Case& c) {
    SCOPED_TRACE(std::string("input: ") + c.input + (c.base ? std::string(" base: ") + c.base : ""));
    // Lives outside the if block so that the pointer handed to the parser stays valid during the
    // call.
    std::optional<fw::Url> base;
    if (c.base != nullptr) {
        auto parsed = fw::Url::parse(c.base);
        ASSERT_TRUE(parsed.has_value());
        base = std::move(*parsed);
    }
    // A null pointer means that there is no base, in which case a relative input such as "x"
    // fails.
    const auto url = fw::Url::parse(c.input, base ? &*base : nullptr);
    if (c.href == nullptr) {
        ASSERT_FALSE(url.has_value()) << url->href();
        EXPECT_EQ(url.error(), fw::UrlError::invalid_url);
        return;
    }
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->href(), c.href);
    // The serialization is a fixed point of the parser.
    const auto again = fw::Url::parse(url->href());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->href(), c.href);
}

// Leading and trailing control characters and blanks are stripped, while tabs and newlines vanish
// anywhere, even inside the scheme. 0x7F is not among the stripped characters, so it also protects
// the blank before it, and both end up encoded as %20%7F.
TEST(UrlParse, StripsControlsAndRemovesTabsAndNewlines) {
    for (const Case& c : {
             Case{"  \t HTTPS://App.Talvex.EXAMPLE:443/a/./b/../c \n", nullptr, "https://app.talvex.example/a/c"},
             Case{"\x01\x1F http://h/ \x7F", nullptr, "http://h/%20%7F"},
             Case{"ht\ntp://h/\tp\r", nullptr, "http://h/p"},
             Case{"", nullptr, nullptr},
             Case{"   ", nullptr, nullptr},
         }) {
        check(c);
    }
}

TEST(UrlParse, SpecialSchemesAuthorityAndSlashes) {
    for (const Case& c : {
             Case{"http:\\\\h\\a\\b", nullptr, "http://h/a/b"},
             Case{"http:/h/x", nullptr, "http://h/x"},
             Case{"http:h/x", nullptr, "http://h/x"},
             Case{"https:////h//x", nullptr, "https://h//x"},
             Case{"http://h", nullptr, "http://h/"},
             Case{"http://h?q", nullptr, "http://h/?q"},
             Case{"http://h#f", nullptr, "http://h/#f"},
             Case{"http://", nullptr, nullptr},
             Case{"http:///", nullptr, nullptr},
             Case{"sc://h/a\\b", nullptr, "sc://h/a\\b"},
         }) {
        check(c);
    }
}

// The last @ ends the credentials and the first colon splits them. In a:b@c:d@h the user is a and
// the password is b@c:d, written b%40c%3Ad. Empty credentials disappear together with their @, but
// an @ with no host after it is an error.
TEST(UrlParse, Credentials) {
    for (const Case& c : {
             Case{"https://user:pa ss@h/", nullptr, "https://user:pa%20ss@h/"},
             Case{"https://user:pa:ss@h/", nullptr, "https://user:pa%3Ass@h/"},
             Case{"https://a@b@h/", nullptr, "https://a%40b@h/"},
             Case{"https://a:b@c:d@h/", nullptr, "https://a:b%40c%3Ad@h/"},
             Case{"https://:@h/", nullptr, "https://h/"},
             Case{"https://u:@h/", nullptr, "https://u@h/"},
             Case{"https://:p@h/", nullptr, "https://:p@h/"},
             Case{"https://ü;=@h/", nullptr, "https://%C3%BC%3B%3D@h/"},
             Case{"https://@/", nullptr, nullptr},
             Case{"https://u@/", nullptr, nullptr},
             Case{"https://u@:1/", nullptr, nullptr},
         }) {
        check(c);
    }
}

// Ports are compared as numbers, so 0000080 counts as 80 and is dropped as the default of http.
// The default belongs to the scheme: https keeps 80, and sc has none, so 443 stays. The largest
// port is 65535, an empty port is accepted, and a file address may not have one.
TEST(UrlParse, Ports) {
    for (const Case& c : {
             Case{"http://h:80/", nullptr, "http://h/"},
             Case{"http://h:0000080", nullptr, "http://h/"},
             Case{"https://h:443/", nullptr, "https://h/"},
             Case{"https://h:80/", nullptr, "https://h:80/"},
             Case{"ws://h:80/", nullptr, "ws://h/"},
             Case{"wss://h:443/", nullptr, "wss://h/"},
             Case{"ftp://h:21/", nullptr, "ftp://h/"},
             Case{"http://h:0/", nullptr, "http://h:0/"},
             Case{"http://h:65535/", nullptr, "http://h:65535/"},
             Case{"http://h:65536/", nullptr, nullptr},
             Case{"http://h:99999999999999999999/", nullptr, nullptr},
             Case{"http://h:8a/", nullptr, nullptr},
             Case{"http://h:-1/", nullptr, nullptr},
             Case{"http://h:/", nullptr, "http://h/"},
             Case{"sc://h:443/", nullptr, "sc://h:443/"},
             Case{"sc://h:x/", nullptr, nullptr},
             Case{"sc://:1/", nullptr, nullptr},
             Case{"file://h:1/", nullptr, nullptr},
         }) {
        check(c);
    }
}

// Encoded dots count as dots: in /%2e%2E/b/%2e/c/.%2E/d the first step up has nothing to remove
// and the last one removes c, which leaves /b/d. A final dot segment leaves a trailing slash.
// Other escapes are neither decoded nor repaired, so %41 and %zz stay. Without a host, a path
// starting with two slashes is written with "/." in front, or reading it back would take x for a
// host.
TEST(UrlParse, PathsAndDotSegments) {
    for (const Case& c : {
             Case{"http://h/a/..", nullptr, "http://h/"},
             Case{"http://h/a/.", nullptr, "http://h/a/"},
             Case{"http://h/../../a", nullptr, "http://h/a"},
             Case{"http://h/%2e%2E/b/%2e/c/.%2E/d", nullptr, "http://h/b/d"},
             Case{"http://h/a/%2e./%2E", nullptr, "http://h/"},
             Case{"http://h/a/...", nullptr, "http://h/a/..."},
             Case{"http://h/a b\"<>`{}?x", nullptr, "http://h/a%20b%22%3C%3E%60%7B%7D?x"},
             Case{"http://h/|[]", nullptr, "http://h/|[]"},
             Case{"http://h/ä€", nullptr, "http://h/%C3%A4%E2%82%AC"},
             Case{"http://h/%41%zz", nullptr, "http://h/%41%zz"},
             Case{"sc:/a/../b", nullptr, "sc:/b"},
             Case{"sc:/..//x", nullptr, "sc:/.//x"},
             Case{"web+demo:/.//not-a-host/", nullptr, "web+demo:/.//not-a-host/"},
             Case{"sc://h", nullptr, "sc://h"},
             Case{"sc://h/", nullptr, "sc://h/"},
             Case{"sc://", nullptr, "sc://"},
             Case{"sc:///x", nullptr, "sc:///x"},
         }) {
        check(c);
    }
}

// With no slash after the scheme the rest is kept as one string: case and blanks survive, and only
// control characters and non-ASCII bytes are encoded. Query and fragment still encode blanks.
TEST(UrlParse, OpaquePaths) {
    for (const Case& c : {
             Case{"about:blank", nullptr, "about:blank"},
             Case{"About:Blank", nullptr, "about:Blank"},
             Case{"mailto:Me@Example.com?subject=a b", nullptr, "mailto:Me@Example.com?subject=a%20b"},
             Case{"data:text/plain,a b", nullptr, "data:text/plain,a b"},
             Case{"javascript:alert(1)", nullptr, "javascript:alert(1)"},
             Case{"sc:\x01x\x7F\xC3\xA4", nullptr, "sc:%01x%7F%C3%A4"},
             Case{"sc:a#b c", nullptr, "sc:a#b%20c"},
         }) {
        check(c);
    }
}

// A single quote in the query is encoded for special schemes only, so the http row gives %27 and
// the sc row keeps it. The first ? and the first # are separators and later ones are plain
// content. A bare ? or # stays in the serialized text.
TEST(UrlParse, QueryAndFragmentEncodeSets) {
    for (const Case& c : {
             Case{"http://h/?a'b\"c<d>e f", nullptr, "http://h/?a%27b%22c%3Cd%3Ee%20f"},
             Case{"sc://h/?a'b\"c", nullptr, "sc://h/?a'b%22c"},
             Case{"http://h/?a?b#c#d", nullptr, "http://h/?a?b#c#d"},
             Case{"http://h/#a b`c\"<>", nullptr, "http://h/#a%20b%60c%22%3C%3E"},
             Case{"http://h/?", nullptr, "http://h/?"},
             Case{"http://h/#", nullptr, "http://h/#"},
             Case{"http://h/?ä#ä", nullptr, "http://h/?%C3%A4#%C3%A4"},
         }) {
        check(c);
    }
}

// An empty reference keeps the query of the base but drops its fragment. Repeating the base's
// special scheme, as in http:x, still reads as relative, whereas https:x names a new host x. A
// base with an opaque path accepts a fragment and nothing that needs a path to resolve against.
TEST(UrlParse, RelativeReferences) {
    for (const Case& c : {
             Case{"../x", "http://h/a/b/c", "http://h/a/x"},
             Case{"x", "http://h/a/b", "http://h/a/x"},
             Case{"/x", "http://u:p@h:81/a/b?q", "http://u:p@h:81/x"},
             Case{"?q2", "http://h/p?q#f", "http://h/p?q2"},
             Case{"#g", "http://h/p?q#f", "http://h/p?q#g"},
             Case{"", "http://h/p?q#f", "http://h/p?q"},
             Case{"//other/x", "http://h/p", "http://other/x"},
             Case{"\\\\other\\x", "http://h/p", "http://other/x"},
             Case{"http:x", "http://h/a/b", "http://h/a/x"},
             Case{"https:x", "http://h/a/b", "https://x/"},
             Case{"sc:x", "sc://h/a", "sc:x"},
             Case{"#x", "about:blank", "about:blank#x"},
             Case{"x", "about:blank", nullptr},
             Case{"x", nullptr, nullptr},
             Case{"x", "sc://h", "sc://h/x"},
         }) {
        check(c);
    }
}

// A drive letter acts as the root: ".." cannot remove it, and "/x" takes it over from the base
// unless it brings its own. C| is rewritten to C:, and in the host position it is read as the
// start of the path. Further down, as in /x/C:, it is an ordinary segment.
TEST(UrlParse, FileUrlsAndDriveLetters) {
    for (const Case& c : {
             Case{"file:///C:/a/../..", nullptr, "file:///C:/"},
             Case{"file://localhost/etc", nullptr, "file:///etc"},
             Case{"file://LOCALHOST/etc", nullptr, "file:///etc"},
             Case{"file:c:\\foo\\bar", nullptr, "file:///c:/foo/bar"},
             Case{"file://C|/x", nullptr, "file:///C:/x"},
             Case{"file:/C|/x", nullptr, "file:///C:/x"},
             Case{"file:///C|", nullptr, "file:///C:"},
             Case{"file://example.net/C:/", nullptr, "file://example.net/C:/"},
             Case{"file:", nullptr, "file:///"},
             Case{"file:?q", nullptr, "file:///?q"},
             Case{"\\\\server\\share", "file:///tmp/", "file://server/share"},
             Case{"/x", "file:///C:/a/b", "file:///C:/x"},
             Case{"..", "file:///C:/", "file:///C:/"},
             Case{"/D:/x", "file:///C:/a", "file:///D:/x"},
             Case{"?q", "file:///a/b", "file:///a/b?q"},
             Case{"x", "file://h/a/b", "file://h/a/x"},
             Case{"file:/x/C:", nullptr, "file:///x/C:"},
         }) {
        check(c);
    }
}

TEST(UrlParse, Getters) {
    const auto url = fw::Url::parse("HTTPS://us er:pw@App.Example:8443/a/b?c=d#e");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->href(), "https://us%20er:pw@app.example:8443/a/b?c=d#e");
    EXPECT_EQ(url->protocol(), "https:");
    EXPECT_EQ(url->scheme(), "https");
    // Getters return the encoded form, so the blank in the user name reads as %20.
    EXPECT_EQ(url->username(), "us%20er");
    EXPECT_EQ(url->password(), "pw");
    EXPECT_EQ(url->host(), "app.example:8443");
    EXPECT_EQ(url->hostname(), "app.example");
    EXPECT_EQ(url->port(), "8443");
    EXPECT_EQ(url->port_number(), 8443);
    EXPECT_EQ(url->pathname(), "/a/b");
    EXPECT_EQ(url->search(), "?c=d");
    EXPECT_EQ(url->hash(), "#e");
    EXPECT_EQ(url->origin(), "https://app.example:8443");

    const auto empty = fw::Url::parse("http://h/?#");
    ASSERT_TRUE(empty.has_value());
    // A bare ? or # reads as an empty string here, although href() keeps the character.
    EXPECT_EQ(empty->search(), "");
    EXPECT_EQ(empty->hash(), "");
    EXPECT_EQ(empty->host(), "h");
    EXPECT_EQ(empty->port(), "");

    const auto blank = fw::Url::parse("about:blank");
    ASSERT_TRUE(blank.has_value());
    EXPECT_TRUE(blank->has_opaque_path());
    EXPECT_EQ(blank->pathname(), "blank");
    EXPECT_EQ(blank->host(), "");
    // No host at all is a different kind from an empty host, even though host() returns "" for it.
    EXPECT_EQ(blank->host_record().kind, fw::Url::HostKind::none);
    EXPECT_EQ(blank->origin(), "null");
}

}  // namespace

/*
 * Checks which addresses share an origin and how an origin is written as text. Inputs go through a
 * local parse helper, and the parsed addresses are then compared by scheme, host and port. The
 * cases also cover blob addresses, which take the origin of the address inside them, and opaque
 * origins, which match nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/url.hpp"

namespace {

fw::Url parse(const char* text) {
    auto url = fw::Url::parse(text);
    EXPECT_TRUE(url.has_value()) << text;
    return url.value_or(fw::Url::parse("about:invalid").value());
}

TEST(UrlOrigin, SameOriginAsTheAppHost) {
    const fw::Url app = parse("https://app.talvex.example/");
    struct Case {
        const char* url;
        bool same;
    };
    for (const Case& c : {
             Case{"https://app.talvex.example/", true},
             Case{"https://app.talvex.example:443/desk?id=7#top", true},
             Case{"HTTPS://APP.talvex.example/x", true},
             Case{"https://%61pp.talvex.example/", true},
             Case{"https://user:pw@app.talvex.example/", true},
             Case{"blob:https://app.talvex.example/6f1c-uuid", true},
             Case{"http://app.talvex.example/", false},
             Case{"wss://app.talvex.example/", false},
             Case{"https://app.talvex.example:8443/", false},
             Case{"https://other.example/", false},
             Case{"https://sub.app.talvex.example/", false},
             Case{"https://app.talvex.examplex/", false},
             Case{"https://app.talvex.example.attacker.example/", false},
             Case{"https://app.talvex.example@attacker.example/", false},
             Case{"blob:https://other.example/uuid", false},
             Case{"blob:http://app.talvex.example/uuid", false},
             Case{"blob:not a url", false},
             Case{"about:blank", false},
             Case{"data:text/html,x", false},
             Case{"file:///app.talvex.example/", false},
             Case{"mailto:a@app.talvex.example", false},
         }) {
        SCOPED_TRACE(c.url);
        const fw::Url url = parse(c.url);
        // Both argument orders are checked because the relation has to be symmetric.
        EXPECT_EQ(fw::same_origin(app, url), c.same);
        EXPECT_EQ(fw::same_origin(url, app), c.same);
    }
}

TEST(UrlOrigin, HostsCompareByKindAndValue) {
    EXPECT_TRUE(fw::same_origin(parse("http://0x7f.1/"), parse("http://127.0.0.1/")));
    EXPECT_TRUE(fw::same_origin(parse("http://2130706433:80/"), parse("http://0177.0.0.1/")));
    EXPECT_TRUE(fw::same_origin(parse("http://[0:0::1]/"), parse("http://[::1]:80/")));
    EXPECT_FALSE(fw::same_origin(parse("http://[::7f00:1]/"), parse("http://127.0.0.1/")));
    EXPECT_FALSE(fw::same_origin(parse("http://[::1]/"), parse("http://[::2]/")));
    EXPECT_FALSE(fw::same_origin(parse("ftp://h/"), parse("http://h/")));
    EXPECT_TRUE(fw::same_origin(parse("ftp://h:21/"), parse("ftp://h/x")));
    EXPECT_TRUE(fw::same_origin(parse("ws://h/"), parse("ws://h:80/")));
}

// A blob address is opaque when the address inside it is opaque, and also when that is an ftp one,
// though a plain ftp address does have a comparable origin.
TEST(UrlOrigin, OpaqueOriginsEqualNothingNotEvenThemselves) {
    for (const char* text : {"about:blank", "data:text/plain,x", "file:///etc/passwd", "sc://h/", "blob:about:blank",
                             "blob:ftp://h/", "javascript:1"}) {
        SCOPED_TRACE(text);
        const fw::Url url = parse(text);
        // The same object is passed twice, so a shortcut that treats identical arguments as equal
        // would break this.
        EXPECT_FALSE(fw::same_origin(url, url));
        // Opaque origins share this text, so comparing origin() strings would call them equal
        // where same_origin says no.
        EXPECT_EQ(url.origin(), "null");
    }
    const fw::Url https = parse("https://app.talvex.example/x");
    EXPECT_TRUE(fw::same_origin(https, https));
}

TEST(UrlOrigin, AboutBlankSerialization) {
    EXPECT_EQ(parse("about:blank").href(), "about:blank");
    EXPECT_NE(parse("about:blank#x").href(), "about:blank");
    EXPECT_NE(parse("about:blank?x").href(), "about:blank");
    // Surrounding blanks and tabs are dropped before parsing, so a comparison with the serialized
    // text still finds about:blank.
    EXPECT_EQ(parse("  about:blank\t").href(), "about:blank");
}

TEST(UrlOrigin, Serialization) {
    // The default port 443 is left out, along with path, query and fragment.
    EXPECT_EQ(parse("https://app.talvex.example:443/x?y#z").origin(), "https://app.talvex.example");
    EXPECT_EQ(parse("http://[::1]:8080/").origin(), "http://[::1]:8080");
    EXPECT_EQ(parse("ws://0x7f.1:81/").origin(), "ws://127.0.0.1:81");
    EXPECT_EQ(parse("blob:https://app.talvex.example:8443/uuid").origin(), "https://app.talvex.example:8443");
}

}  // namespace

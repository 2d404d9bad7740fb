/*
 * Tests two decisions about page addresses: whether a navigation stays in the window, goes to an
 * outside program or is dropped, and which local offline address replaces a failed load. Both take
 * the local page origin and the app host, and all addresses pass through fw::Url::parse first, so
 * the code under test sees normalised URLs.
 */
#include <gtest/gtest.h>

#include "main/navigation.hpp"
#include "origin/origin.hpp"

namespace talvex {
namespace {

const fw::LocalPageOrigin local{"http", "talvex.localhost"};

fw::Url url(const std::string& text) {
    auto parsed = fw::Url::parse(text);
    EXPECT_TRUE(parsed) << text;
    return *parsed;
}

TEST(NavigationLock, DecidesEveryKindOfAddress) {
    auto origin = url("https://app.host/");
    // Port 443 and capital letters vanish in parsing, so those addresses still match the app host.
    // A blob address is judged by the origin inside it. The local page matches on any port but not
    // on https. Of the refused addresses, http, https and mailto go outside; the rest, including
    // about:blank with a fragment or query, do neither.
    struct Case {
        const char* address;
        bool allow;
        bool external;
    } cases[] = {
        {"https://app.host/", true, false},
        {"https://app.host:443/desk?id=7#top", true, false},
        {"https://APP.HOST/x", true, false},
        {"blob:https://app.host/5b2c-11", true, false},
        {"http://app.host/", false, true},
        {"https://app.host:8443/", false, true},
        {"https://other.example/login", false, true},
        {"https://app.host.attacker.example/", false, true},
        {"mailto:support@app.host", false, true},
        {"http://talvex.localhost/index.html?retry=x", true, false},
        {"http://talvex.localhost:8080/any/path", true, false},
        {"https://talvex.localhost/index.html", false, true},
        {"about:blank", true, false},
        {"about:blank#top", false, false},
        {"about:blank?x", false, false},
        {"file:///etc/passwd", false, false},
        {"data:text/html,hi", false, false},
        {"ftp://app.host/", false, false},
        {"javascript:alert(1)", false, false},
        {"blob:https://other.example/5b2c", false, false},
        {"talvex-custom://x", false, false},
    };
    for (const auto& c : cases) {
        auto decision = navigation_decision(local, origin, url(c.address));
        EXPECT_EQ(decision.allow, c.allow) << c.address;
        EXPECT_EQ(decision.open_externally, c.external) << c.address;
    }
}

TEST(OfflineAddress, CarriesTheFailedAppHostAddressFormEncoded) {
    auto origin = url("https://app.host/");
    EXPECT_EQ(offline_url(local, origin, url("https://app.host/desk?id=7#top")).href(),
              "http://talvex.localhost/index.html?retry=https%3A%2F%2Fapp.host%2Fdesk%3Fid%3D7%23top");
    // The space is escaped twice: parsing makes it %20, then form encoding turns the percent sign
    // into %25, giving %2520.
    EXPECT_EQ(offline_url(local, origin, url("https://app.host/my desk")).href(),
              "http://talvex.localhost/index.html?retry=https%3A%2F%2Fapp.host%2Fmy%2520desk");
    // Another origin is never carried: the page returns to the app host.
    EXPECT_EQ(offline_url(local, origin, url("https://other.example/")).href(),
              "http://talvex.localhost/index.html?retry=https%3A%2F%2Fapp.host%2F");
}

}  // namespace
}  // namespace talvex

/*
 * Checks the host that comes out of URL parsing, using tables that pair an input with the expected
 * hostname or with a failure. A shared helper parses each input and compares the result, and the
 * tests group the tables by host type: IPv4, IPv6, domain names, and the hosts of non-special
 * schemes and file addresses. The last table holds inputs where the host is easy to misread, which
 * shows what ends the authority part and what counts as user information.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/url.hpp"

namespace {

struct HostCase {
    const char* input;
    const char* hostname;  // nullptr: the parser fails
};

// Table rows are labelled by their input in failure output. A row that unexpectedly fails to parse
// ends the helper, so the rows after it do not run.
void check_hosts(std::initializer_list<HostCase> cases) {
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.input);
        const auto url = fw::Url::parse(c.input);
        if (c.hostname == nullptr) {
            // The message is evaluated only when the expectation fails, which is when a value
            // exists, so href() is not called on an error.
            EXPECT_FALSE(url.has_value()) << url->href();
            continue;
        }
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->hostname(), c.hostname);
    }
}

TEST(UrlHost, Ipv4InEveryNumericForm) {
    check_hosts({
        {"http://127.0.0.1/", "127.0.0.1"},
        {"http://0x7f.1/", "127.0.0.1"},
        {"http://2130706433/", "127.0.0.1"},
        {"http://0177.0.0.1/", "127.0.0.1"},
        {"http://127.1/", "127.0.0.1"},
        {"http://127.0.1/", "127.0.0.1"},
        {"http://0x7F000001/", "127.0.0.1"},
        {"http://017700000001/", "127.0.0.1"},
        {"http://127.0.0.1./", "127.0.0.1"},
        {"http://0X7f.0.0.0x1/", "127.0.0.1"},
        {"http://%30x7f.1/", "127.0.0.1"},
        {"http://0x/", "0.0.0.0"},
        {"http://00/", "0.0.0.0"},
        {"http://4294967295/", "255.255.255.255"},
        {"http://1.2.3.0x4/", "1.2.3.4"},
        {"http://foo.1e/", "foo.1e"},
        {"http://1.2.3.4.example/", "1.2.3.4.example"},
        {"http://4294967296/", nullptr},
        {"http://0x100000000/", nullptr},
        {"http://256.0.0.1/", nullptr},
        {"http://1.256.0.0/", nullptr},
        {"http://1.65536/", "1.1.0.0"},
        {"http://1.16777216/", nullptr},
        {"http://1.2.3.4.5/", nullptr},
        {"http://1.2.3.08/", nullptr},
        {"http://1..2/", nullptr},
        {"http://foo.09/", nullptr},
        {"http://foo.0x/", nullptr},
        {"http://99999999999999999999999/", nullptr},
    });
}

TEST(UrlHost, Ipv6) {
    check_hosts({
        {"http://[::1]/", "[::1]"},
        {"http://[0:0:0:0:0:0:0:1]/", "[::1]"},
        {"http://[1:0:0:0:0:0:0:2]/", "[1::2]"},
        {"http://[1:0:0:2:0:0:0:3]/", "[1:0:0:2::3]"},
        {"http://[1:0:2:0:3:0:4:0]/", "[1:0:2:0:3:0:4:0]"},
        {"http://[0:0:0:0:0:0:0:0]/", "[::]"},
        {"http://[1:2:3:4:5:6:7:8]/", "[1:2:3:4:5:6:7:8]"},
        {"http://[ABCD:00EF::]/", "[abcd:ef::]"},
        {"http://[::127.0.0.1]/", "[::7f00:1]"},
        {"http://[::ffff:1.2.3.4]/", "[::ffff:102:304]"},
        {"http://[1:2:3:4:5:6:1.2.3.4]/", "[1:2:3:4:5:6:102:304]"},
        {"sc://[::1]/", "[::1]"},
        {"http://[1::2::3]/", nullptr},
        {"http://[1:2:3:4:5:6:7:8:9]/", nullptr},
        {"http://[1:2:3:4:5:6:7]/", nullptr},
        {"http://[::1.2.3]/", nullptr},
        {"http://[::1.2.3.4.5]/", nullptr},
        {"http://[::1.2.3.256]/", nullptr},
        {"http://[::01.2.3.4]/", nullptr},
        {"http://[1:2:3:4:5:6:7:1.2.3.4]/", nullptr},
        {"http://[1:]/", nullptr},
        {"http://[:1]/", nullptr},
        {"http://[12345::]/", nullptr},
        {"http://[::1/", nullptr},
        {"http://[]/", nullptr},
        {"http://a[::1]/", nullptr},
    });
}

// Percent decoding and Unicode mapping come before the check for forbidden characters, so a%20b
// and a full-width # fail just as their plain forms would. Some literals are split in two because
// a hex escape takes in every hex digit that follows: "\xAD" directly before b would be read as
// one longer escape.
TEST(UrlHost, DomainsToAscii) {
    check_hosts({
        {"http://EXAMPLE.com/", "example.com"},
        {"http://ex%41mple.com/", "example.com"},
        {"https://%61pp.host/", "app.host"},
        {"http://m\xC3\xBCnchen.de/", "xn--mnchen-3ya.de"},
        {"http://XN--MNCHEN-3YA.DE/", "xn--mnchen-3ya.de"},
        {"http://%C3%A4/", "xn--4ca"},
        {"http://fa\xC3\x9F.de/", "xn--fa-hia.de"},                         // non-transitional: ß stays
        {"http://\xEF\xBC\xA5\xEF\xBC\xB8.com/", "ex.com"},                 // full-width letters
        {"http://example\xE3\x80\x82" "com/", "example.com"},               // ideographic full stop
        {"http://a\xC2\xAD" "b/", "ab"},                                    // soft hyphen is ignored
        {"http://-x.com/", "-x.com"},
        {"http://a..b/", "a..b"},
        {"http://example.com./", "example.com."},
        {"http://xn--a.com/", nullptr},                                     // invalid punycode
        {"http://xn--ls8h.la/", "xn--ls8h.la"},
        {"http://\xC2\xAD/", nullptr},                                      // nothing left
        {"http://a\xE2\x80\x8D" "b/", nullptr},                             // joiner out of context
        {"http://\xD7\x90" "a/", nullptr},                                  // right-to-left label with a Latin letter
        {"http://%FF/", nullptr},                                           // not UTF-8
        {"http://a b/", nullptr},
        {"http://a%20b/", nullptr},
        {"http://a%/", nullptr},
        {"http://%zz/", nullptr},
        {"http://a<b/", nullptr},
        {"http://a^b/", nullptr},
        {"http://a|b/", nullptr},
        {"http://a%00b/", nullptr},
        {"http://\xEF\xBC\x83/", nullptr},                                  // full-width # maps to a forbidden one
    });
}

// A non-special scheme keeps the case of its host and percent-encodes non-ASCII bytes, and even a
// lone % passes unchanged. For file addresses localhost in any case turns into the empty host.
TEST(UrlHost, OpaqueAndEmptyHosts) {
    check_hosts({
        {"sc://A/", "A"},
        {"sc://\xC3\xB1/", "%C3%B1"},
        {"sc://%/", "%"},
        {"sc://a!$&'()*+,;=b/", "a!$&'()*+,;=b"},
        {"sc:///", ""},
        {"sc://a b/", nullptr},
        {"sc://a^b/", nullptr},
        {"sc://a<b/", nullptr},
        {"file://h/", "h"},
        {"file://LOCALHOST/", ""},
        {"file:///x", ""},
    });
    const auto empty = fw::Url::parse("sc:///");
    ASSERT_TRUE(empty.has_value());
    // The empty hostname alone could also mean that there is no host, so the kind is checked as
    // well.
    EXPECT_EQ(empty->host_record().kind, fw::Url::HostKind::empty);
}

// Addresses that look like the app host's but are not.
TEST(UrlHost, LookalikeHosts) {
    // The host starts after the last @ of the authority, and what stands before it is user
    // information. A backslash, # or ? ends the authority first, so an @ behind one of them has no
    // effect on the host. %2F does not end it, and %2E in a host decodes to a plain dot.
    check_hosts({
        {"https://app.host.attacker.example/", "app.host.attacker.example"},
        {"https://app.hostx/", "app.hostx"},
        {"https://app.host@attacker.example/", "attacker.example"},
        {"https://app.host%2F@attacker.example/", "attacker.example"},
        {"https://attacker.example\\@app.host/", "attacker.example"},
        {"https://attacker.example#@app.host/", "attacker.example"},
        {"https://attacker.example?@app.host/", "attacker.example"},
        {"https://APP.HOST/", "app.host"},
        {"https://app.host%2Eattacker.example/", "app.host.attacker.example"},
    });
    const auto with_user = fw::Url::parse("https://user@app.host/");
    ASSERT_TRUE(with_user.has_value());
    EXPECT_EQ(with_user->hostname(), "app.host");
    EXPECT_EQ(with_user->username(), "user");
}

}  // namespace

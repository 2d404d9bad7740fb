/*
 * Checks that get_json gives back one parsed JSON value or nothing at all, against a local server.
 * Each failure, from a bad status to a syntax error, looks the same to the caller: an empty
 * optional. Tests store a body under a name and fetch it through a path whose first part selects
 * how the server behaves.
 */
#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

#include "local_server.hpp"
#include "update/get_json.hpp"

namespace talvex {
namespace {

using nlohmann::json;
using test::LocalServer;

class GetJson : public ::testing::Test {
protected:
    LocalServer server;
};

TEST_F(GetJson, ReadsExactlyOneValue) {
    struct Case {
        // Also the file name on the server and the end of the address, so it has to be unique and
        // free of characters that need escaping.
        const char* name;
        std::string body;
        std::optional<json> value;
    };
    // The two bodies with a NUL state their length of 4. Built from a plain literal they would end
    // at the NUL, leaving "{}" and "{} ", which are valid and would defeat the cases.
    const Case cases[] = {
        {"object", " \r\n\t{\"version\":\"0.249.0\"} \n", json{{"version", "0.249.0"}}},
        {"array", "[1,2]", json::array({1, 2})},
        {"string", "\"x\"", json("x")},
        {"empty", "", std::nullopt},
        {"blanks", "  \n", std::nullopt},
        {"two-values", "{} {}", std::nullopt},
        {"trailing", "{}x", std::nullopt},
        {"syntax", "{\"a\":}", std::nullopt},
        {"unclosed", "{\"a\":1", std::nullopt},
        {"bom", "\xEF\xBB\xBF{}", std::nullopt},
        {"nul-after", std::string("{}\0{", 4), std::nullopt},
        {"nul-blank", std::string("{} \0", 4), std::nullopt},
        {"comment", "{} // no", std::nullopt},
        {"nbsp-after", "{}\xC2\xA0", std::nullopt},  // not JSON white space
    };
    for (const auto& c : cases) {
        server.put(c.name, c.body);
        EXPECT_EQ(get_json(server.https(std::string("/files/") + c.name)), c.value) << c.name;
    }
}

TEST_F(GetJson, StatusesAndRedirects) {
    server.put("m", R"({"ok":true})");
    const json ok{{"ok", true}};
    // Four redirects are followed and the fifth is refused.
    EXPECT_EQ(get_json(server.https("/redirect/4/files/m")), ok);
    EXPECT_EQ(get_json(server.https("/redirect/5/files/m")), std::nullopt);
    EXPECT_EQ(get_json(server.https("/status/404")), std::nullopt);  // its body is JSON
    EXPECT_EQ(get_json(server.https("/status/500")), std::nullopt);
    EXPECT_EQ(get_json(server.https("/status/400")), std::nullopt);
    EXPECT_EQ(get_json(server.https("/status/204")), std::nullopt);  // a body of nothing
    // The manifest is the digest's trust anchor: no redirect down to plain http.
    EXPECT_EQ(get_json(server.https("/to-http/files/m")), std::nullopt);
    EXPECT_EQ(get_json(server.http("/files/m")), ok);  // asked for directly, plain http is allowed
    EXPECT_EQ(get_json("https://127.0.0.2/files/m"), std::nullopt);  // not a name in the certificate
    EXPECT_EQ(get_json("https://127.0.0.1:1/files/m"), std::nullopt);  // nobody listens
    EXPECT_EQ(get_json("file:///etc/hostname"), std::nullopt);
    EXPECT_EQ(get_json("not an address"), std::nullopt);
}

TEST_F(GetJson, IgnoresProxyVariablesAndSendsNoHeadersOfItsOwn) {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) {
        // Nobody listens on this port, so a request that obeyed one of these variables would fail
        // and headers would be empty.
        setenv(name, "http://127.0.0.1:1", 1);
    }
    auto headers = get_json(server.https("/headers"));
    // Unset before the first assertion: ASSERT_TRUE leaves the test at once, and the variables
    // would then reach later tests in this process.
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) unsetenv(name);
    ASSERT_TRUE(headers);
    EXPECT_FALSE(headers->contains("user-agent")) << headers->dump();
    EXPECT_FALSE(headers->contains("accept-encoding")) << headers->dump();
    // No port appears, because 443 is the default for https.
    EXPECT_EQ(headers->value("host", ""), "127.0.0.1");
}

TEST_F(GetJson, SlowBodyWithinTheLimitIsRead) {
    server.put("m", R"({"version":"0.249.0","notes":"a slow body that arrives in eight pieces"})");
    auto value = get_json(server.https("/slow/m"));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->at("version"), "0.249.0");
}

TEST_F(GetJson, BodyCutShortGivesNothing) {
    server.put("m", R"({"version":"0.249.0"})");  // a whole value, but 100 bytes fewer than announced
    EXPECT_EQ(get_json(server.https("/short/m")), std::nullopt);
}

TEST_F(GetJson, StalledHostGivesNothingAfterTenSeconds) {
    server.put("m", R"({"version":"0.249.0"})");
    auto start = std::chrono::steady_clock::now();
    // The server's pause of 11 seconds outlasts the limit of 10.
    EXPECT_EQ(get_json(server.https("/stall/11/m")), std::nullopt);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(9500));
    // The upper bound lies below the 11-second pause, so a call that merely waited for the server
    // to go on would fail here.
    EXPECT_LT(waited, std::chrono::milliseconds(10800));
}

}  // namespace
}  // namespace talvex

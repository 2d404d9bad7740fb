#include "shell_fixture.hpp"

namespace {

// The text differs from the parser's normal form, so the start-up hook adds "dev-origin": that
// origin's pages may call six commands, but not save_bytes.
TEST_F(ShellTest, AnAppHostNotInNormalFormGetsTheDevOriginSet) {
    start();
    ASSERT_TRUE(fake().has_window("main"));
    EXPECT_EQ(fake().build_requests().front().address, "https://dev.talvex.example/");

    auto version = fake().invoke("main", "shell_version", nlohmann::json::object(), "https://dev.talvex.example/desk").wait();
    ASSERT_TRUE(version);
    EXPECT_TRUE(version->ok);
    EXPECT_EQ(version->json, "\"0.248.2\"");

    auto bytes = fake().invoke("main", "save_bytes", nlohmann::json{{"name", "a"}, {"base64", ""}}).wait();
    ASSERT_TRUE(bytes);
    EXPECT_FALSE(bytes->ok);
    EXPECT_EQ(bytes->json, "\"Command save_bytes not allowed by ACL\"");

    auto offline = fake().invoke("main", "shell_version", nlohmann::json::object(),
                                 "http://talvex.localhost/index.html").wait();
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->json, "\"Command shell_version not allowed by ACL\"");
}

}  // namespace

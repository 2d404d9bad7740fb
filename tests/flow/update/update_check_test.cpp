#include <future>

#include <gtest/gtest.h>

#include "update/update_check.hpp"
#include "update_app.hpp"

namespace talvex {
namespace {

using namespace std::chrono_literals;

class UpdateCheck : public test::UpdateAppTest {
protected:
    // Runs the command as the router would and gives its reply: ok and the JSON text.
    std::pair<bool, std::string> ask() {
        auto replied = std::make_shared<std::promise<std::pair<bool, std::string>>>();
        auto reply = replied->get_future();
        fw::ReplyChannel channel([replied](bool ok, std::string json) { replied->set_value({ok, std::move(json)}); });
        fw::CommandRequest request("update_check", nlohmann::json::object(), app->core(), "main", "main", channel, {});
        app->runtime().spawn(update_check(std::move(request)));
        EXPECT_EQ(reply.wait_for(20s), std::future_status::ready);
        return reply.get();
    }

    const std::string digest = std::string(64, 'a');
};

TEST_F(UpdateCheck, AnswersTheNoticeForANewerVersion) {
    offer(manifest("0.249.0", "https://dl.example/setup.exe", digest, R"(,"size":5,"notes":"n")"));
    EXPECT_EQ(ask(), std::make_pair(true, std::string(R"({"current":"0.248.2","version":"0.249.0"})")));
    // The version as the manifest's check holds it, v and all; a changed manifest is read anew.
    offer(manifest(" v0.250 ", "https://dl.example/setup.exe", digest));
    EXPECT_EQ(ask(), std::make_pair(true, std::string(R"({"current":"0.248.2","version":"v0.250"})")));
    EXPECT_TRUE(fake().message_boxes().shown().empty());
}

TEST_F(UpdateCheck, AnswersNullOtherwise) {
    for (const auto& body : {manifest("0.248.2", "https://dl.example/setup.exe", digest),
                             manifest("0.248.1", "https://dl.example/setup.exe", digest),
                             manifest("0.249.0", "https://dl.example/setup.exe", "short"), std::string("[1]"),
                             std::string("{")}) {
        offer(body);
        EXPECT_EQ(ask(), std::make_pair(true, std::string("null"))) << body;
    }
    server.reset();  // the update host unreachable
    EXPECT_EQ(ask(), std::make_pair(true, std::string("null")));
}

}  // namespace
}  // namespace talvex

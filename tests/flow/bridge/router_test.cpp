#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bridge/router.hpp"
#include "framework/ipc.hpp"
#include "shell_on_fake.hpp"

namespace {

using talvex::testing::rejected;
using talvex::testing::resolved;
using talvex::testing::ShellOnFake;

struct Recorded {
    int replies = 0;
    std::optional<fw::fake::Reply> last;
};

// A request with no application behind it and a channel that records what it was given.
fw::CommandRequest request_without_app(std::string command, const std::shared_ptr<Recorded>& record) {
    fw::ReplyChannel channel([record](bool ok, std::string json) {
        ++record->replies;
        record->last = fw::fake::Reply{ok, std::move(json)};
    });
    return fw::CommandRequest(std::move(command), nlohmann::json::object(), std::weak_ptr<fw::AppCore>(), "main",
                              "main", std::move(channel), {});
}

class RouterDeclines : public testing::TestWithParam<std::string> {};

// Names of the seven's lengths, differing in a byte, a case or a dash; and other lengths.
TEST_P(RouterDeclines, UnknownNamesWithoutReplying) {
    auto record = std::make_shared<Recorded>();
    EXPECT_FALSE(talvex::invoke_handler(request_without_app(GetParam(), record)));
    EXPECT_EQ(record->replies, 0);
}

INSTANTIATE_TEST_SUITE_P(Names, RouterDeclines,
                         testing::Values("", "save_filf", "Save_file", "save-file", "save_bytez", "window_Focus",
                                         "update_checK", "shell-version", "shell_versionx", "shell_versio",
                                         std::string("save_file\0", 10), "save_file ", "plugin:event|listen",
                                         std::string(4096, 's')));

// Should the application be gone, the command answers the framework's error value and the
// router still takes charge: immediate and task commands alike.
TEST(Router, AnswersTheFrameworksErrorWhenTheApplicationIsGone) {
    for (const std::string command : {"shell_version", "window_focus", "save_file", "save_bytes"}) {
        auto record = std::make_shared<Recorded>();
        EXPECT_TRUE(talvex::invoke_handler(request_without_app(command, record))) << command;
        EXPECT_EQ(record->replies, 1) << command;
        EXPECT_EQ(record->last, rejected("the application is gone")) << command;
    }
}

class RouterOverTheFramework : public testing::Test {
protected:
    ShellOnFake shell;
};

// With the shell's tables a name outside the seven, or a case or dash variant, never reaches
// the router; a granted name the router does not carry is the framework's "not found".
TEST_F(RouterOverTheFramework, RefusalsReachThePageInTheFrameworksWords) {
    EXPECT_EQ(shell.call("main", "Shell_version", nlohmann::json::object()),
              rejected("Command Shell_version not allowed by ACL"));
    EXPECT_EQ(shell.call("main", "save-file", nlohmann::json::object()),
              rejected("Command save-file not allowed by ACL"));
    EXPECT_EQ(shell.call("main", "shell_version", nlohmann::json::object()), resolved("\"0.248.2\""));
}

}  // namespace

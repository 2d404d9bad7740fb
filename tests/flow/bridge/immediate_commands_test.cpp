#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "shell_on_fake.hpp"

namespace {

using fw::fake::Op;
using talvex::testing::popout;
using talvex::testing::resolved;
using talvex::testing::ShellOnFake;

class ImmediateCommands : public testing::Test {
protected:
    ShellOnFake shell;
    fw::fake::FakePlatform& fake = ShellOnFake::fake();
};

TEST_F(ImmediateCommands, ShellVersionIgnoresWhateverArgumentsCome) {
    const std::vector<fw::InvokeBody> bodies = {
        nlohmann::json::object(), nlohmann::json{{"name", 1}, {"text", "x"}}, nlohmann::json::array({1, 2}),
        nlohmann::json("text"),   nlohmann::json(nullptr),                     std::vector<std::uint8_t>{1, 2, 3}};
    const std::string version = nlohmann::json(shell.app().package_info().version.text()).dump();
    EXPECT_EQ(version, "\"0.248.2\"");
    for (const auto& body : bodies) {
        EXPECT_EQ(shell.call("main", "shell_version", body), resolved(version));
    }
}

// Answered on the event loop before the router returns: no task, no second turn of the loop.
TEST_F(ImmediateCommands, AnswerOnTheLoopsFirstTurn) {
    for (const std::string command : {"shell_version", "window_focus"}) {
        auto pending = shell.invoke("main", command, nlohmann::json::object());
        fake.run_until_idle();
        EXPECT_TRUE(pending.reply().has_value()) << command;
    }
}

TEST_F(ImmediateCommands, WindowFocusRestoresTheCallingPopoutNotTheMainWindow) {
    auto& main = fake.window("main");
    auto& other = fake.window(popout);
    other.state().minimized = true;
    other.state().visible = false;
    main.clear_calls();
    other.clear_calls();

    EXPECT_EQ(shell.call(popout, "window_focus", nlohmann::json{{"label", "main"}}), resolved("null"));
    EXPECT_EQ(other.calls(), (std::vector<std::string>{"unminimize", "show", "set_focus"}));
    EXPECT_FALSE(other.state().minimized);
    EXPECT_TRUE(other.state().visible);
    EXPECT_TRUE(other.state().focused);
    EXPECT_TRUE(main.calls().empty());
}

TEST_F(ImmediateCommands, WindowFocusTriesEveryStepAndAnswersNullWhenAllFail) {
    auto& main = fake.window("main");
    main.fail(Op::unminimize);
    main.fail(Op::show);
    main.fail(Op::set_focus);
    main.clear_calls();
    EXPECT_EQ(shell.call("main", "window_focus", nlohmann::json::object()), resolved("null"));
    EXPECT_EQ(main.calls(), (std::vector<std::string>{"unminimize", "show", "set_focus"}));
}

}  // namespace

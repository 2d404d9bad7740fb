/*
 * Follows start-up from the arguments to the shown window: the quit check, building the hidden
 * window, applying the web view settings, showing it and adding the listener. A failed build or
 * show ends the program, whereas a failed web view setting is reported and start-up goes on. Tests
 * that start twice call reset() and then SetUp() by hand to get the fixture's arrangements back.
 */
#include "shell_fixture.hpp"

namespace {

// The argument must equal --quit byte for byte, at whatever place after the program path and
// however often. Other case, an added value, a single dash or a stray leading byte all leave a
// normal start.
TEST_F(ShellTest, QuitArgumentEndsAFirstStartBeforeAnyWindow) {
    struct Case {
        std::vector<std::string> args;
        bool quits;
    } cases[] = {
        {{"/usr/bin/talvex-desktop", "--quit"}, true},
        {{"/usr/bin/talvex-desktop", "--open", "x", "--quit", "--quit"}, true},
        {{"/usr/bin/talvex-desktop", "--QUIT"}, false},
        {{"/usr/bin/talvex-desktop", "--quit=yes"}, false},
        {{"/usr/bin/talvex-desktop", "-quit"}, false},
        {{"/usr/bin/talvex-desktop", "\xc3--quit"}, false},
    };
    for (const auto& c : cases) {
        fw::fake::reset();
        SetUp();
        write_window_json("{}");
        auto code = start_for_exit(c.args);
        if (c.quits) {
            EXPECT_EQ(code, 0) << c.args.back();
            EXPECT_TRUE(fake().build_requests().empty());
            EXPECT_GE(fake().cleanups(), 1);
        } else {
            // No exit code means the shell is still running with its window open.
            EXPECT_EQ(code, std::nullopt) << c.args.back();
            EXPECT_TRUE(fake().has_window("main"));
        }
        // Holds for both outcomes: quitting early writes nothing, and a window that is still open
        // has not saved its place yet.
        EXPECT_EQ(read_window_json(), "{}");
    }
}

TEST_F(ShellTest, BuildsTheMainWindowHiddenCentredThenShowsIt) {
    start();
    auto requests = fake().build_requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& main = requests[0];
    EXPECT_EQ(main.label, "main");
    EXPECT_EQ(main.address, app());
    EXPECT_EQ(main.title, "Talvex Terminal");
    EXPECT_EQ(main.inner_size, (fw::LogicalSize{1440, 900}));
    EXPECT_FALSE(main.visible);
    EXPECT_TRUE(main.center);

    auto& window = fake().window("main");
    EXPECT_TRUE(window.state().visible);
    EXPECT_EQ(window.listeners(), 1u);
    // The settings came before the window was shown.
    const auto& calls = window.calls();
    auto settings = std::find(calls.begin(), calls.end(), "with_webview");
    auto show = std::find(calls.begin(), calls.end(), "show");
    // If with_webview were missing, find would return the end and this check would fail. A missing
    // show would slip through here, but the visibility check above catches it.
    EXPECT_LT(settings, show);
    // These settings are optional values: false means the shell switched them off, while an empty
    // one means they were never touched.
    EXPECT_EQ(window.webview().browser_accelerator_keys_enabled(), false);
    EXPECT_EQ(window.webview().general_autofill_enabled(), false);
    EXPECT_EQ(window.webview().password_autosave_enabled(), false);
    EXPECT_EQ(window.webview().close_requested_handlers(), 1u);
    EXPECT_EQ(window.webview().navigation_completed_handlers(), 1u);
}

TEST_F(ShellTest, AFailingBuildOrShowEndsStartUp) {
    fake().fail_build("main");
    auto code = start_for_exit();
    ASSERT_TRUE(code);
    EXPECT_NE(*code, 0);
    EXPECT_TRUE(stderr_has("Failed to setup app: the window could not be built"));

    fw::fake::reset();
    SetUp();
    // Armed by label, since the window does not exist until start-up builds it.
    fake().fail_window("main", fw::fake::Op::show, {0, "not shown"});
    code = start_for_exit();
    ASSERT_TRUE(code);
    EXPECT_NE(*code, 0);
    EXPECT_TRUE(stderr_has("Failed to setup app: not shown"));
    EXPECT_FALSE(fake().window("main").state().visible);
    const auto& calls = fake().window("main").calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "on_window_event"), 0) << "no listener after a failed show";
}

TEST_F(ShellTest, SettingsStopAtTheFirstFailingCallAndSkipMissingExtensions) {
    // With the fourth settings interface missing, autofill stays untouched, but the remaining
    // steps still run, as the navigation handler shows.
    fake().set_webview_features("main", {/*has_settings3=*/true, /*has_settings4=*/false});
    start();
    auto& webview = fake().window("main").webview();
    EXPECT_EQ(webview.browser_accelerator_keys_enabled(), false);
    EXPECT_EQ(webview.general_autofill_enabled(), std::nullopt);
    EXPECT_EQ(webview.navigation_completed_handlers(), 1u);

    fw::fake::reset();
    SetUp();
    // A call that fails, unlike a missing interface, ends the sequence. The accelerator setting
    // made before it stays in force, while password saving and both handlers are never reached.
    fake().fail_webview("main", fw::fake::WebOp::set_general_autofill_enabled);
    start();
    auto& failed = fake().window("main").webview();
    EXPECT_EQ(failed.browser_accelerator_keys_enabled(), false);
    EXPECT_EQ(failed.password_autosave_enabled(), std::nullopt);
    EXPECT_EQ(failed.close_requested_handlers(), 0u);
    EXPECT_EQ(failed.navigation_completed_handlers(), 0u);
    EXPECT_TRUE(stderr_has("shell: webview2 settings not applied: Unspecified error (0x80004005)"));
}

}  // namespace

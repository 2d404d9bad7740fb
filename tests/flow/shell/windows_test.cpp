/*
 * Drives the started shell the way pages, the user and a second process would, and checks the
 * windows that result in the fake platform. Navigations, new-window requests, titles and close
 * requests go in through fake(); sources, labels, recorded calls and the exit code come back out.
 * Popout labels end in a number from a shared counter, so tests that need one read the counter
 * after start() and work out the label from it.
 */
#include "main/popout.hpp"
#include "shell_fixture.hpp"

namespace {

using fw::fake::NavigationOutcome;

// The failed address is form-encoded to travel as one query value: the "?" and "=" of "desk?id=7"
// would otherwise mix with the offline page's own query.
std::string offline_page_for(const std::string& address) {
    return "http://talvex.localhost/index.html?retry=" + fw::form_urlencode(address);
}

TEST_F(ShellTest, EveryWebViewIsLockedToTheAppHost) {
    start();
    ASSERT_TRUE(std::holds_alternative<fw::NewWindowCreate>(fake().open_window("main", app("desk/2"))));
    for (const char* label : {"main", "popout-0"}) {
        if (!fake().has_window(label)) continue;
        // The rows fall into three groups: loaded in the web view, refused but handed to an
        // outside program, and refused outright. No row is both allowed and opened. The blank page
        // is matched exactly, so "about:blank#x" belongs to the last group.
        struct Case {
            std::string address;
            bool allowed;
            bool opened;
        } cases[] = {
            {app("desk?id=7#top"), true, false},
            {"http://talvex.localhost/index.html", true, false},
            {"about:blank", true, false},
            {"https://other.example/report", false, true},
            {"http://app.talvex.example/", false, true},
            {"mailto:help@talvex.example", false, true},
            {"about:blank#x", false, false},
            {"file:///etc/passwd", false, false},
            {"javascript:alert(1)", false, false},
            {"data:text/html,<b>x</b>", false, false},
        };
        for (const auto& c : cases) {
            auto before = fake().window(label).webview().current_source();
            // The list of outside opens keeps growing over the cases, so each case counts only
            // what it added.
            auto opens = fake().external_opens().size();
            EXPECT_EQ(fake().navigate_page(label, c.address), c.allowed) << label << " " << c.address;
            EXPECT_EQ(fake().external_opens().size() - opens, c.opened ? 1u : 0u) << c.address;
            if (!c.allowed) {
                EXPECT_EQ(fake().window(label).webview().current_source(), before);
            }
        }
    }
    EXPECT_TRUE(fake().has_window("main"));
}

TEST_F(ShellTest, AFailedAppHostLoadInTheMainWindowShowsTheOfflinePage) {
    start();
    // Codes 12 and 13 and the HTTP statuses 502 and 530 lead to the offline page, whether the
    // first member is true or false. Codes 2 and 14 and the statuses 404 and 500 leave the window
    // on the address it asked for.
    struct Case {
        NavigationOutcome outcome;
        bool offline;
    } cases[] = {
        {{false, 12, std::nullopt}, true},
        {{false, 13, 0}, true},
        {{true, 0, 502}, true},
        {{false, 0, 530}, true},
        {{false, 2, std::nullopt}, false},
        {{false, 14, std::nullopt}, false},
        {{true, 0, 404}, false},
        {{true, 0, 500}, false},
    };
    for (const auto& c : cases) {
        // Navigating anew in each round replaces the offline page that an earlier case may have
        // left.
        ASSERT_TRUE(fake().navigate_page("main", app("desk?id=7")));
        fake().finish_navigation("main", c.outcome);
        EXPECT_EQ(fake().window("main").webview().current_source(),
                  c.offline ? offline_page_for(app("desk?id=7")) : app("desk?id=7"));
    }

    // A failed return from the offline page brings it back with the address it tried.
    ASSERT_TRUE(fake().navigate_page("main", app("desk/9")));
    fake().finish_navigation("main", {false, 12, std::nullopt});
    ASSERT_EQ(fake().window("main").webview().current_source(), offline_page_for(app("desk/9")));
    ASSERT_TRUE(fake().navigate_page("main", app("desk/9")));
    // Code 7 differs from the codes in the table above. What counts here is that the navigation
    // set out from the offline page, so its failure leads back there.
    fake().finish_navigation("main", {false, 7, std::nullopt});
    EXPECT_EQ(fake().window("main").webview().current_source(), offline_page_for(app("desk/9")));

    // The offline page itself failing does nothing; neither does a failure on another origin.
    fake().finish_navigation("main", {false, 12, std::nullopt});
    EXPECT_EQ(fake().window("main").webview().current_source(), offline_page_for(app("desk/9")));

    // A failed read is answered to the engine.
    auto answers = fake().finish_navigation("main", {fw::fail(fw::e_fail, "no"), 12, std::nullopt});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].has_value());
}

TEST_F(ShellTest, PopoutsAreNumberedLockedAndHaveNoOfflineFallback) {
    start();
    // Labels are counted from here, so the checks hold whatever number the counter has reached.
    const auto base = talvex::popout_counter.load();
    auto label = [&](std::uint64_t n) { return "popout-" + std::to_string(base + n); };

    EXPECT_TRUE(std::holds_alternative<fw::NewWindowDeny>(fake().open_window("main", "https://other.example/x")));
    EXPECT_EQ(fake().external_opens().back(), "https://other.example/x");
    EXPECT_TRUE(std::holds_alternative<fw::NewWindowDeny>(fake().open_window("main", "file:///tmp/x")));

    EXPECT_TRUE(std::holds_alternative<fw::NewWindowCreate>(fake().open_window("main", app("desk/1"))));
    EXPECT_TRUE(std::holds_alternative<fw::NewWindowCreate>(fake().open_window("main", "about:blank")));
    // The two denied addresses above used up no number, but a failed build does. With a base of 0
    // the windows are popout-0 and popout-1, popout-2 is lost to the failure, and the next one is
    // popout-3.
    fake().fail_next_build();
    EXPECT_TRUE(std::holds_alternative<fw::NewWindowDeny>(fake().open_window("main", app("desk/3"))));
    // This request comes from a popout, not from the main window, and draws on the same counter.
    EXPECT_TRUE(std::holds_alternative<fw::NewWindowCreate>(fake().open_window(label(1), app("desk/4"))));

    EXPECT_TRUE(fake().has_window(label(0)));
    EXPECT_TRUE(fake().has_window(label(1)));
    EXPECT_FALSE(fake().has_window(label(2)));
    ASSERT_TRUE(fake().has_window(label(3)));
    auto& popout = fake().window(label(3));
    EXPECT_EQ(popout.config().title, "Talvex Terminal");
    EXPECT_EQ(popout.webview().current_source(), app("desk/4"));
    EXPECT_EQ(popout.webview().browser_accelerator_keys_enabled(), false);
    EXPECT_EQ(popout.webview().close_requested_handlers(), 1u);
    // Without a handler for completed navigations nothing can react to a failed load, which is why
    // a popout has no offline page.
    EXPECT_EQ(popout.webview().navigation_completed_handlers(), 0u);

    // Its page stays on its error page: nothing navigates it.
    fake().finish_navigation(label(3), {false, 12, std::nullopt});
    EXPECT_EQ(popout.webview().current_source(), app("desk/4"));
    // Popouts opened from popouts carry the same lock.
    EXPECT_FALSE(fake().navigate_page(label(3), "https://other.example/"));
}

TEST_F(ShellTest, APopoutsContentCornerGoesWhereThePageAsked) {
    // Replaces the monitor from SetUp before the entry runs. At scale 1.0 logical and physical
    // units are equal, so the numbers below compare directly.
    fake().set_monitors(std::vector<fw::Monitor>{{"DP-1", {0, 0}, {1000, 800}, 1.0}});
    start();
    const auto base = talvex::popout_counter.load();

    fw::NewWindowFeatures asked;
    // The right edge lies at 750 + 300 = 1050, 50 past the monitor's 1000, and the position is
    // still kept.
    asked.position = fw::LogicalPosition{750, 100};
    asked.size = fw::LogicalSize{300, 200};
    fake().open_window("main", app("a"), asked);
    auto& placed = fake().window("popout-" + std::to_string(base));
    // The content area's corner lands on the spot: the frame sits one offset above and left.
    auto inner = placed.inner_position();
    ASSERT_TRUE(inner);
    EXPECT_EQ(*inner, (fw::PhysicalPosition{750, 100}));

    // At 950 only 50 of the 300 units would be on the monitor. The window is centred instead:
    // (1000 - 300) / 2 = 350 and (800 - 200) / 2 = 300.
    asked.position = fw::LogicalPosition{950, 100};
    fake().open_window("main", app("b"), asked);
    EXPECT_EQ(*fake().window("popout-" + std::to_string(base + 1)).inner_position(), (fw::PhysicalPosition{350, 300}));

    // Without a requested position the shell must leave the placement alone, so no set_position
    // call may be recorded.
    fake().open_window("main", app("c"));
    const auto& calls = fake().window("popout-" + std::to_string(base + 2)).calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "set_position"), 0);
}

TEST_F(ShellTest, TitlesFollowEachPage) {
    start();
    fake().open_window("main", app("x"));
    // The counter already points past the popout just opened, hence the minus one.
    const auto popout = "popout-" + std::to_string(talvex::popout_counter.load() - 1);
    // Trimming covers Unicode blanks too: the ideographic space here and the no-break space below.
    // A title with nothing left after trimming becomes the application's name.
    fake().set_page_title("main", "  Desk 7\u3000");
    fake().set_page_title(popout, "\u00a0 ");
    EXPECT_EQ(fake().window("main").state().title, "Desk 7");
    EXPECT_EQ(fake().window(popout).state().title, "Talvex Terminal");
}

TEST_F(ShellTest, ASecondStartFocusesOrQuits) {
    start();
    auto& main = fake().window("main");
    // Starting minimized makes the effect of unminimize visible, and clearing the calls drops
    // those recorded during startup.
    main.state().minimized = true;
    main.clear_calls();
    // The switch is matched whole and in lower case, so neither of these quits. Each start focuses
    // the window instead, which gives the same three calls twice.
    fake().start_second_instance({"/usr/bin/talvex-desktop", "--QUIT"}, "/");
    fake().start_second_instance({"/usr/bin/talvex-desktop", "--quit=now"}, "/");
    fake().run_until_idle();
    EXPECT_EQ(main.calls(), (std::vector<std::string>{"unminimize", "show", "set_focus", "unminimize", "show",
                                                      "set_focus"}));
    EXPECT_FALSE(main.state().minimized);
    EXPECT_TRUE(fake().has_window("main"));

    // The switch counts after another argument as well.
    fake().start_second_instance({"/usr/bin/talvex-desktop", "x", "--quit"}, "/");
    fake().run_until_idle();
    EXPECT_FALSE(fake().has_window("main"));
    EXPECT_TRUE(std::filesystem::exists(window_json())) << "a close request saves the placement";
    EXPECT_EQ(fake().exit_code(), 0);
}

TEST_F(ShellTest, QuitFromASecondStartWithoutAMainWindowExitsWithZero) {
    start();
    // With the main window gone, the quit has no window to send a close request to and must end
    // the process another way.
    fake().page_close("main");
    fake().run_until_idle();
    ASSERT_FALSE(fake().has_window("main"));
    fake().start_second_instance({"--quit"}, "/");
    fake().run_until_idle();
    EXPECT_EQ(fake().exit_code(), 0);
}

}  // namespace

/*
 * Follows windows on the fake from building to destruction: which events listeners see, when the
 * loop ends, and how failures and scaling show in a window's state. Listeners and close requests
 * made through a window handle take effect when the loop turns, so tests pump between such a step
 * and its check. The loop ends with code 0 once the last window is gone.
 */
#include <variant>

#include "fake_app.hpp"

namespace {

// Which events reached a listener, by kind.
struct EventLog {
    // The listener holds a pointer to this object, so a log must stay in place for as long as its
    // window can raise events.
    std::vector<std::string> kinds;
    void listen(const fw::Window& window, bool prevent_close = false) {
        (void)window.on_window_event([this, prevent_close](const fw::WindowEvent& event) {
            if (const auto* close = std::get_if<fw::CloseRequested>(&event)) {
                kinds.emplace_back("CloseRequested");
                // The event is read through a const pointer; refusing the close does not need a
                // mutable event.
                if (prevent_close) close->prevent_close();
            } else if (std::holds_alternative<fw::Destroyed>(event)) {
                kinds.emplace_back("Destroyed");
            } else {
                kinds.emplace_back("other");
            }
        });
    }
};

TEST_F(FakeAppTest, ListenersTakeEffectOnTheNextLoopTurn) {
    auto app = start();
    auto window = build(app, "main");
    EventLog log;
    log.listen(window);
    fake().window("main").emit(fw::Focused{true});
    // The listener was still queued when the first event was raised, and that event is not
    // delivered later: after the pump the log holds just the second one.
    EXPECT_TRUE(log.kinds.empty());

    fake().run_until_idle();
    fake().window("main").emit(fw::Focused{true});
    EXPECT_EQ(log.kinds, std::vector<std::string>{"other"});
}

TEST_F(FakeAppTest, APreventedCloseKeepsTheWindow) {
    auto app = start();
    auto window = build(app, "main");
    EventLog log;
    log.listen(window, /*prevent_close=*/true);
    fake().run_until_idle();

    // Success means the request was accepted, not that the window is gone; the listener gets its
    // say when the loop turns.
    ASSERT_TRUE(window.close().has_value());
    fake().run_until_idle();
    EXPECT_EQ(log.kinds, std::vector<std::string>{"CloseRequested"});
    EXPECT_TRUE(fake().has_window("main"));
    EXPECT_EQ(fake().exit_code(), std::nullopt);
}

TEST_F(FakeAppTest, ClosingTheLastWindowEndsTheLoopWithZero) {
    auto app = start();
    auto main = build(app, "main");
    auto popout = build(app, "popout-0");
    EventLog main_log;
    EventLog popout_log;
    main_log.listen(main);
    popout_log.listen(popout);
    fake().run_until_idle();

    // The popout goes first, so its end can be seen to leave the loop running while the main
    // window is open.
    ASSERT_TRUE(popout.close().has_value());
    fake().run_until_idle();
    EXPECT_EQ(popout_log.kinds, (std::vector<std::string>{"CloseRequested", "Destroyed"}));
    EXPECT_FALSE(app.get_webview_window("popout-0").has_value());
    EXPECT_EQ(fake().exit_code(), std::nullopt);

    fake().window("main").close_by_user();
    EXPECT_EQ(main_log.kinds, (std::vector<std::string>{"CloseRequested", "Destroyed"}));
    EXPECT_TRUE(app.webview_windows().empty());
    EXPECT_EQ(fake().exit_code(), 0);
}

TEST_F(FakeAppTest, DestroyRaisesNoCloseRequestAndTheLastOneEndsTheLoop) {
    auto app = start();
    auto main = build(app, "main");
    auto popout = build(app, "popout-0");
    EventLog log;
    log.listen(main);
    // As the shell does: the main window takes its popouts with it.
    (void)main.on_window_event([app](const fw::WindowEvent& event) {
        if (!std::holds_alternative<fw::Destroyed>(event)) return;
        for (auto& window : app.webview_windows()) {
            if (window.label() != "main") (void)window.destroy();
        }
    });
    fake().run_until_idle();

    // Called on the loop thread, destroy() has done its work by the time it returns, popouts
    // included, so no pump is needed before the checks.
    ASSERT_TRUE(main.destroy().has_value());
    EXPECT_EQ(log.kinds, std::vector<std::string>{"Destroyed"});
    EXPECT_TRUE(fake().window("popout-0").state().destroyed);
    EXPECT_TRUE(app.webview_windows().empty());
    EXPECT_EQ(fake().exit_code(), 0);
    // The handle outlives its window and answers with an error.
    EXPECT_FALSE(main.show().has_value());
}

TEST_F(FakeAppTest, OperationsFailOnDemandAndAreLoggedInOrder) {
    // Failures are set by label and can be in place before the window exists.
    fake().fail_window("main", fw::fake::Op::show, {5, "no"});
    auto app = start();
    auto window = build(app, "main");
    auto& fake_window = fake().window("main");

    (void)window.unminimize();
    auto shown = window.show();
    (void)window.set_focus();

    ASSERT_FALSE(shown.has_value());
    EXPECT_EQ(shown.error().code, 5);
    // The failed show() is logged like the others but changes no state, and set_focus() after it
    // still takes effect.
    EXPECT_EQ(fake_window.calls(), (std::vector<std::string>{"unminimize", "show", "set_focus"}));
    EXPECT_FALSE(fake_window.state().visible);
    EXPECT_TRUE(fake_window.state().focused);
}

TEST_F(FakeAppTest, LogicalGeometryIsScaledByThePrimaryMonitor) {
    // The primary monitor is listed second and has its own scale, so using the first entry would
    // give different numbers.
    fake().set_monitors(std::vector<fw::Monitor>{{"side", {-1920, 0}, {1920, 1080}, 1.0},
                                                 {"primary", {0, 0}, {2560, 1440}, 1.5}});
    fake().set_frame_offset({8, 31});
    auto app = start();
    auto url = *fw::Url::parse("https://app.talvex.example/");
    auto centred = fw::WindowBuilder(app, "main", url).inner_size({1440, 900}).center().build();
    auto placed = fw::WindowBuilder(app, "popout-0", url).position({100.4, -20}).build();
    ASSERT_TRUE(centred && placed);

    // 1440 x 900 at scale 1.5 is 2160 x 1350. Centring on 2560 x 1440 leaves (2560 - 2160) / 2 =
    // 200 and (1440 - 1350) / 2 = 45.
    EXPECT_EQ(centred->inner_size(), (fw::PhysicalSize{2160, 1350}));
    EXPECT_EQ(centred->outer_position(), (fw::PhysicalPosition{200, 45}));
    EXPECT_EQ(placed->inner_size(), (fw::PhysicalSize{1200, 900}));  // the default 800 x 600
    // 100.4 x 1.5 = 150.6, rounded to 151, and -20 x 1.5 = -30. The frame offset of 8 and 31 then
    // puts the inner corner at 159, 1.
    EXPECT_EQ(placed->outer_position(), (fw::PhysicalPosition{151, -30}));
    EXPECT_EQ(placed->inner_position(), (fw::PhysicalPosition{159, 1}));
}

TEST_F(FakeAppTest, LabelsAreUniqueAmongOpenWindows) {
    auto app = start();
    build(app, "main");
    auto again = fw::WindowBuilder(app, "main", *fw::Url::parse("https://app.talvex.example/")).build();
    EXPECT_FALSE(again.has_value());
    // The refused build still counts as a request.
    EXPECT_EQ(fake().build_requests().size(), 2U);
}

}  // namespace

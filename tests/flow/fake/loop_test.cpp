/*
 * Checks how work from other threads reaches the fake's event loop. The test's own thread is the
 * loop thread, so calls from threads and runtime tasks wait until the test pumps, and fail once
 * the loop has ended. Ending the process appears as a thrown ProcessExit.
 */
#include <atomic>
#include <optional>
#include <thread>

#include "fake_app.hpp"

namespace {

using fw::fake::ProcessExit;

TEST_F(FakeAppTest, CallsFromOtherThreadsRunOnTheLoopWhenTheTestPumps) {
    auto app = start();
    auto window = build(app, "main");
    fake().window("main").state().maximized = true;

    std::atomic<bool> done = false;
    std::optional<fw::Result<bool>> maximized;
    std::thread::id ran_on;
    std::thread caller([&] {
        maximized = window.is_maximized();
        (void)window.with_webview([&](fw::WebViewController&) { ran_on = std::this_thread::get_id(); });
        done = true;
    });
    // Pumping must come before the join: the other thread is blocked until the loop serves its
    // calls, so joining first would hang.
    EXPECT_TRUE(fake().run_until([&] { return done.load(); }));
    caller.join();

    ASSERT_TRUE(maximized && maximized->has_value());
    EXPECT_TRUE(**maximized);
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    EXPECT_EQ(fake().window("main").calls(), (std::vector<std::string>{"is_maximized", "with_webview"}));
}

TEST_F(FakeAppTest, RuntimeTasksReachWindowsThroughTheLoop) {
    auto app = start();
    auto window = build(app, "main");
    // The window is passed as a parameter, which the coroutine's frame copies. A capture would
    // live in the temporary lambda, gone after this statement while the task may still run.
    app.runtime().spawn([](fw::Window w) -> fw::Task<void> {
        (void)w.set_title("from a worker");
        co_return;
    }(window));
    EXPECT_TRUE(fake().run_until([&] { return fake().window("main").state().title == "from a worker"; }));
}

TEST_F(FakeAppTest, AfterTheLoopEndsCallsFromOtherThreadsFailInsteadOfWaiting) {
    auto app = start();
    auto window = build(app, "main");
    ASSERT_TRUE(app.exit(3).has_value());
    EXPECT_EQ(fake().exit_code(), 3);

    std::optional<fw::Result<void>> shown;
    // Joined without pumping, so this line finishes only if show() fails at once.
    std::thread([&] { shown = window.show(); }).join();
    ASSERT_TRUE(shown.has_value());
    EXPECT_FALSE(shown->has_value());
    EXPECT_FALSE(fake().window("main").state().visible);
}

TEST_F(FakeAppTest, AnExitDuringStartEndsTheProcessWithItsCode) {
    try {
        start([](fw::App& app) { return app.exit(7); });
        FAIL() << "the process went on";
    } catch (const ProcessExit& exit) {
        EXPECT_EQ(exit.code, 7);
    }
    EXPECT_EQ(fake().exit_code(), 7);
    EXPECT_EQ(fake().cleanups(), 1);
}

}  // namespace

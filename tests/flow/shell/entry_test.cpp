/*
 * Runs the shell's entry point against the fake platform: a normal start, a start beside another
 * instance, and starts that fail early. start() serves runs that open the window, while
 * start_for_exit() yields the exit code. Failures and other instances must be arranged before
 * either call, and after any reset.
 */
#include "shell_fixture.hpp"

namespace {

TEST_F(ShellTest, StartsWithTheContextBuiltOnceOnItsOwnThread) {
    start();
    auto threads = fw::fake::spawned_threads();
    ASSERT_EQ(threads.size(), 1u);
    // 8 * 1024 * 1024 is 8388608 bytes, the 8MiB named in the thread failure message further down.
    EXPECT_EQ(threads[0].stack_size, 8u * 1024 * 1024);
    EXPECT_EQ(fake().single_instance_identifier(), "com.talvex.terminal");
    ASSERT_TRUE(fake().has_window("main"));

    // The page reaches the router with the context's version.
    auto reply = fake().invoke("main", "shell_version", nlohmann::json{{"ignored", 1}}).wait();
    ASSERT_TRUE(reply && reply->ok);
    // The reply is JSON text, so the quotation marks belong to the expected value. The unknown
    // argument sent along does no harm.
    EXPECT_EQ(reply->json, "\"0.248.2\"");
}

TEST_F(ShellTest, ASecondStartHandsOverAndEndsWithZero) {
    // Both kinds of other instance end this start with 0; the difference is whether the arguments
    // were handed over.
    for (auto other : {fw::fake::OtherInstance::running, fw::fake::OtherInstance::unreachable}) {
        fw::fake::reset();
        fake().set_other_instance(other);
        fake().set_working_directory("/home/user/work");
        EXPECT_EQ(start_for_exit({"/usr/bin/talvex-desktop", "--quit"}), 0);
        EXPECT_TRUE(fake().build_requests().empty()) << "no window, no start-up hook";
        EXPECT_GE(fake().cleanups(), 1);
        if (other == fw::fake::OtherInstance::running) {
            ASSERT_TRUE(fake().hand_over());
            // The whole command line is passed on, program path and --quit included.
            EXPECT_EQ(fake().hand_over()->args, (std::vector<std::string>{"/usr/bin/talvex-desktop", "--quit"}));
            EXPECT_EQ(fake().hand_over()->working_directory, "/home/user/work");
        } else {
            EXPECT_FALSE(fake().hand_over());
        }
    }
}

TEST_F(ShellTest, FatalStopsBeforeAnyWindow) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string message;
    } cases[] = {
        {"context thread", [] { fw::fake::fail_next_spawn_thread(); },
         "unable to create thread with 8MiB stack: Resource temporarily unavailable (os error 11)"},
        {"event loop", [] { fake().fail_create_event_loop(); },
         "the shell could not start: the event loop could not be created"},
        {"single-instance guard", [] { fake().fail_single_instance(); },
         "the shell could not start: the single-instance guard could not start"},
    };
    for (const auto& c : cases) {
        fw::fake::reset();
        // Arranging must follow the reset, which would otherwise wipe the armed failure. That is
        // why the table holds functions instead of acting while it is built.
        c.arrange();
        auto code = start_for_exit();
        ASSERT_TRUE(code) << c.what;
        EXPECT_NE(*code, 0) << c.what;
        EXPECT_TRUE(stderr_has(c.message)) << c.what;
        EXPECT_TRUE(fake().build_requests().empty()) << c.what;
    }
}

}  // namespace

/*
 * Starts the shell with an APP_HOST that does not parse and expects a non-zero exit before any
 * thread is spawned.
 */
#include "shell_fixture.hpp"

namespace {

TEST_F(ShellTest, AnAppHostThatDoesNotParseStopsBeforeTheContextThread) {
    auto code = start_for_exit();
    ASSERT_TRUE(code);
    EXPECT_NE(*code, 0);
    EXPECT_TRUE(stderr_has("APP_HOST parses: "));
    EXPECT_TRUE(fw::fake::spawned_threads().empty());
}

}  // namespace

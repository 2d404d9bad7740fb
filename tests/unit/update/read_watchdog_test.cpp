#include <gtest/gtest.h>

#include "update/read_watchdog.hpp"

namespace talvex {
namespace {

using namespace std::chrono_literals;

TEST(ReadWatchdog, FiresOnlyAfterThirtySecondsWithoutData) {
    const ReadWatchdog::Clock::time_point t0{};
    ReadWatchdog dog(30s, t0);
    EXPECT_FALSE(dog.stalled(0, t0 + 29s));
    EXPECT_FALSE(dog.stalled(0, t0 + 30s));
    EXPECT_TRUE(dog.stalled(0, t0 + 30s + 1ms));
}

TEST(ReadWatchdog, EveryReadRestartsTheLimit) {
    const ReadWatchdog::Clock::time_point t0{};
    ReadWatchdog dog(30s, t0);
    // A slow but steady body: one byte every 29 seconds never trips it, however long it takes.
    for (int i = 1; i <= 10; ++i) {
        EXPECT_FALSE(dog.stalled(static_cast<std::uint64_t>(i), t0 + i * 29s));
    }
    EXPECT_FALSE(dog.stalled(10, t0 + 10 * 29s + 30s));
    EXPECT_TRUE(dog.stalled(10, t0 + 10 * 29s + 31s));
}

}  // namespace
}  // namespace talvex

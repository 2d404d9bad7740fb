/*
 * Tests popout_position, which turns the position and size a page asks for into a physical
 * position. The requested place is kept if enough of the window would show on a monitor; otherwise
 * the window is centred on a chosen one, or put at (100, 100) when there is none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "main/popout.hpp"

namespace talvex {
namespace {

MonitorInfo monitor(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height) {
    MonitorInfo m;
    m.x = x;
    m.y = y;
    m.width = width;
    m.height = height;
    m.scale = 100;
    return m;
}

// Passing std::nullopt as size models a page that gave a position but no size.
fw::NewWindowFeatures at(double left, double top, std::optional<fw::LogicalSize> size = fw::LogicalSize{300, 200}) {
    fw::NewWindowFeatures f;
    f.position = fw::LogicalPosition{left, top};
    f.size = size;
    return f;
}

TEST(PopoutPosition, FollowsTheWorkedExamples) {
    const std::vector<MonitorInfo> one = {monitor(0, 0, 1000, 800)};
    const double nan = std::nan("");
    // Centring a 300 x 200 window on 1000 x 800 gives (1000 - 300) / 2 = 350 and (800 - 200) / 2 =
    // 300; a monitor at (2000, 100) shifts that to (2350, 400). Width 50 is raised to 100 for the
    // test only: at x 901 just 99 pixels overlap, and centring uses the real 50, giving 475.
    struct Case {
        const char* what;
        std::vector<MonitorInfo> monitors;
        fw::NewWindowFeatures features;
        fw::PhysicalPosition expected;
    } cases[] = {
        {"visible where asked", one, at(750, 100), {750, 100}},
        {"overlap 50 is centred", one, at(950, 100), {350, 300}},
        {"top band off the bottom is centred", one, at(100, 770), {350, 300}},
        {"-32000 is never used", one, at(-32000, 100), {350, 300}},
        {"4294967295 reads as -1 and is visible", one, at(4294967295.0, 10), {-1, 10}},
        {"no size: tested with 800, centred as 800 x 600", one, at(950, 100, std::nullopt), {100, 100}},
        {"width 50 is tested as 100", one, at(900, 0, fw::LogicalSize{50, 50}), {900, 0}},
        {"width 50 overlapping 99", one, at(901, 0, fw::LogicalSize{50, 50}), {475, 375}},
        {"wider than the monitor centres at its left edge", one, at(5000, 0, fw::LogicalSize{3000, 900}), {0, 0}},
        {"no monitors", {}, at(10, 10), {100, 100}},
        {"the monitor at (0, 0) is preferred", {monitor(-1920, 0, 1920, 1080), monitor(0, 0, 1000, 800)},
         at(9000, 9000), {350, 300}},
        {"else the first monitor", {monitor(2000, 100, 1000, 800), monitor(3000, 100, 1000, 800)}, at(9000, 9000),
         {2350, 400}},
        {"not-a-number is 0", one, at(nan, nan), {0, 0}},
        {"huge values saturate before the low 32 bits are taken", one, at(1e300, -1e300), {-1, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(popout_position(c.monitors, c.features), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace talvex

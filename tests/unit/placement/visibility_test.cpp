/*
 * Parameterised test of is_placement_visible, which answers whether a window at a saved position
 * could still be seen and grabbed. Each case lists monitors, a position and a width, and one test
 * body compares the answer with the expected one. By these cases, a single monitor must show at
 * least 100 pixels of the width and hold the whole 40-pixel band that starts at y; parts on
 * different monitors are not added up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "placement/visibility.hpp"

namespace talvex {
namespace {

MonitorInfo monitor(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height) {
    return {.name = "M", .x = x, .y = y, .width = width, .height = height, .scale = 100};
}

const MonitorInfo primary = monitor(0, 0, 1920, 1080);
const MonitorInfo right_of_primary = monitor(1920, 0, 1920, 1080);
const MonitorInfo below_primary = monitor(0, 1080, 1920, 1080);

// 2147483648 does not fit in an int, so the minimum is reached from the nearest value that does.
constexpr std::int32_t int_min = -2147483647 - 1;

struct VisibilityCase {
    const char* name;
    std::vector<MonitorInfo> monitors;
    std::int32_t x;
    std::int32_t y;
    std::uint32_t width;
    bool visible;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// VisibilityCase. A failure then shows the case name instead of raw bytes.
void PrintTo(const VisibilityCase& c, std::ostream* os) { *os << c.name; }

class IsPlacementVisible : public testing::TestWithParam<VisibilityCase> {};

TEST_P(IsPlacementVisible, AppliesTheRule) {
    const VisibilityCase& c = GetParam();
    EXPECT_EQ(is_placement_visible(c.monitors, c.x, c.y, c.width), c.visible);
}

// At x 1820 the overlap is 1920 - 1820 = 100, just enough; at 1821 it is 99. Two monitors side by
// side share a window from 1870 to 1970 as 50 and 50, so neither suffices. For the wrapping right
// edge, 2147483600 + 200 becomes -2147483496, and subtracting the left edge wraps back to 200,
// which passes.
INSTANTIATE_TEST_SUITE_P(
    Edges, IsPlacementVisible,
    testing::Values(
        VisibilityCase{"inside", {primary}, 240, 90, 1440, true},
        VisibilityCase{"no_monitors", {}, 240, 90, 1440, false},
        VisibilityCase{"overlap_100_at_the_right", {primary}, 1820, 0, 1440, true},
        VisibilityCase{"overlap_99_at_the_right", {primary}, 1821, 0, 1440, false},
        VisibilityCase{"overlap_100_at_the_left", {primary}, -1340, 0, 1440, true},
        VisibilityCase{"overlap_99_at_the_left", {primary}, -1341, 0, 1440, false},
        VisibilityCase{"narrower_than_100", {primary}, 0, 0, 99, false},
        VisibilityCase{"width_100", {primary}, 0, 0, 100, true},
        VisibilityCase{"y_at_bottom_minus_40", {primary}, 0, 1040, 1440, true},
        VisibilityCase{"y_at_bottom_minus_39", {primary}, 0, 1041, 1440, false},
        VisibilityCase{"y_at_the_top", {primary}, 0, 0, 1440, true},
        VisibilityCase{"y_one_pixel_above_the_top", {primary}, 0, -1, 1440, false},
        VisibilityCase{"band_across_two_stacked_monitors", {monitor(0, -1080, 1920, 1080), primary}, 0, -1, 1440, false},
        VisibilityCase{"band_within_the_monitor_above", {monitor(0, -1080, 1920, 1080), primary}, 0, -40, 1440, true},
        VisibilityCase{"half_on_each_of_two_side_by_side", {primary, right_of_primary}, 1120, 0, 1600, true},
        VisibilityCase{"straddling_two_without_100_on_either", {primary, right_of_primary}, 1870, 0, 100, false},
        VisibilityCase{"title_band_split_between_two_stacked", {primary, below_primary}, 0, 1060, 1440, false},
        VisibilityCase{"on_the_second_monitor_only", {primary, monitor(-2560, 200, 2560, 1440)}, -2000, 1500, 800, true},
        // The rule wraps in 32 bits, whatever the plain numbers would say.
        VisibilityCase{"monitor_width_of_all_ones_ends_at_minus_one", {monitor(0, 0, 4294967295U, 1080)}, 0, 0, 1440,
                       false},
        VisibilityCase{"span_that_overflows_the_difference", {monitor(int_min, 0, 4294967295U, 1080)}, int_min, 0,
                       4294967295U, false},
        VisibilityCase{"right_edge_wrapping_around", {primary}, 2147483600, 0, 200, true},
        VisibilityCase{"band_wrapping_past_the_largest_y", {monitor(0, 2147483600, 1920, 47)}, 0, 2147483637, 1440,
                       true}));

}  // namespace
}  // namespace talvex

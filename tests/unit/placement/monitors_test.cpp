/*
 * Checks the text key that identifies a set of monitors and the conversion of a scale factor to a
 * whole percentage. monitor_signature writes one text per monitor, sorts the texts and joins them,
 * so the key depends on the monitors and not on the order they were reported in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "placement/monitors.hpp"

namespace talvex {
namespace {

const MonitorInfo a{.name = "A", .x = 0, .y = 0, .width = 2560, .height = 1440, .scale = 100};
// Stands to the left of the first monitor, which puts a negative coordinate into the key.
const MonitorInfo b{.name = "B", .x = -1920, .y = 200, .width = 1920, .height = 1080, .scale = 125};

TEST(MonitorSignature, TwoMonitorsGiveOneKeyInEitherReportOrder) {
    // Each part reads name=WIDTHxHEIGHT@x,y*scale, and a bar joins the parts.
    const std::string key = "A=2560x1440@0,0*100|B=1920x1080@-1920,200*125";
    EXPECT_EQ(monitor_signature(std::vector{a, b}), key);
    EXPECT_EQ(monitor_signature(std::vector{b, a}), key);
}

TEST(MonitorSignature, EdgeCases) {
    EXPECT_EQ(monitor_signature({}), "");
    // Equal texts both stay.
    EXPECT_EQ(monitor_signature(std::vector{a, a}), "A=2560x1440@0,0*100|A=2560x1440@0,0*100");
    // No name, extreme values; a text that is a prefix of another sorts first.
    const MonitorInfo nameless{.name = "", .x = -2147483647 - 1, .y = 2147483647, .width = 4294967295U, .height = 0, .scale = 1};
    MonitorInfo longer = nameless;
    longer.scale = 10;
    EXPECT_EQ(monitor_signature(std::vector{longer, nameless}),
              "=4294967295x0@-2147483648,2147483647*1|=4294967295x0@-2147483648,2147483647*10");
    // Names are bytes, used unescaped.
    const MonitorInfo odd{.name = "\\\\.\\DISPLAY1|\xC3\xA9", .x = 1, .y = 2, .width = 3, .height = 4, .scale = 5};
    EXPECT_EQ(monitor_signature(std::vector{odd}), "\\\\.\\DISPLAY1|\xC3\xA9=3x4@1,2*5");
}

// The same monitors at another scale must count as a different arrangement.
TEST(MonitorSignature, ChangesWithTheScale) {
    MonitorInfo scaled = a;
    scaled.scale = 125;
    EXPECT_NE(monitor_signature(std::vector{a, b}), monitor_signature(std::vector{scaled, b}));
}

TEST(ScalePercent, RoundsHalvesAwayFromZeroAndClamps) {
    struct Case {
        double factor;
        std::uint32_t percent;
    };
    // The result is the factor times 100, held within 0 and 4294967295. So 0.125 gives 12.5 and
    // rounds to 13, -0.125 ends at 0, 42949672.95 just reaches the upper limit, and a factor that
    // is not a number gives 0.
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case c : {Case{1.0, 100}, Case{120.0 / 96, 125}, Case{144.0 / 96, 150}, Case{168.0 / 96, 175},
                         Case{0.125, 13}, Case{0.124, 12}, Case{0.0, 0}, Case{-0.0, 0}, Case{-0.125, 0}, Case{-1.0, 0},
                         Case{std::nan(""), 0}, Case{-inf, 0}, Case{inf, 4294967295U},
                         Case{42949672.95, 4294967295U}, Case{1e12, 4294967295U}, Case{42949672.94, 4294967294U}}) {
        EXPECT_EQ(scale_percent(c.factor), c.percent) << c.factor;
    }
}

}  // namespace
}  // namespace talvex

#pragma once

// The monitor list and the arrangement key made from it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fw {
class App;
}

namespace talvex {

// One monitor's full rectangle (not the work area) in physical pixels and its scale in percent.
struct MonitorInfo {
    std::string name;  // empty when the platform gives none
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t scale = 0;

    friend bool operator==(const MonitorInfo&, const MonitorInfo&) = default;
};

// The scale factor times 100, halves away from zero; NaN and negatives give 0, large values
// are held at the 32-bit limit.
std::uint32_t scale_percent(double scale_factor);

// All monitors in the platform's order; empty when the platform cannot list them.
std::vector<MonitorInfo> list_monitors(const fw::App& app);

// The arrangement key: one "name=WxH@x,y*scale" text per monitor, sorted by bytes, joined by "|".
std::string monitor_signature(std::span<const MonitorInfo> monitors);

}  // namespace talvex

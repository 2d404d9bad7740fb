/*
 * Turns a monitor arrangement into a text key, so that a placement can be stored for each
 * arrangement. Scales enter the key as whole percentages, which keeps fractions out of it.
 */
#include "placement/monitors.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talvex {

std::uint32_t scale_percent(double scale_factor) {
    const double percent = std::round(scale_factor * 100.0);
    if (!(percent > 0.0)) return 0;  // also NaN
    constexpr auto high = std::numeric_limits<std::uint32_t>::max();
    // Tested before the cast, which is undefined for a double beyond the type's range.
    if (percent >= static_cast<double>(high)) return high;
    return static_cast<std::uint32_t>(percent);
}

std::string monitor_signature(std::span<const MonitorInfo> monitors) {
    std::vector<std::string> texts;
    texts.reserve(monitors.size());
    for (const MonitorInfo& monitor : monitors) {
        texts.push_back(monitor.name + "=" + std::to_string(monitor.width) + "x" + std::to_string(monitor.height) +
                        "@" + std::to_string(monitor.x) + "," + std::to_string(monitor.y) + "*" +
                        std::to_string(monitor.scale));
    }
    // Makes the key independent of the order in which the platform lists the monitors.
    std::sort(texts.begin(), texts.end());
    std::string key;
    for (const std::string& text : texts) {
        // Compares addresses, not texts, so two equal entries still get a separator between them.
        if (&text != &texts.front()) key += '|';
        key += text;
    }
    return key;
}

}  // namespace talvex

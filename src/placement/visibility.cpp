/*
 * Decides whether enough of a saved window's top edge lies on some monitor, by intersecting the
 * two rectangles with wrapping arithmetic.
 */
#include "placement/visibility.hpp"

#include <algorithm>

namespace talvex {
namespace {

// Two's-complement addition and subtraction that wrap, as the rule is defined.
std::int32_t wrapping_add(std::int32_t a, std::uint32_t b) {
    // Signed overflow would be undefined behaviour, so the sum is taken unsigned and converted
    // back.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + b);
}

std::int32_t wrapping_sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

constexpr std::int32_t min_visible_width = 100;
constexpr std::int32_t title_band = 40;

}  // namespace

bool is_placement_visible(std::span<const MonitorInfo> monitors, std::int32_t x, std::int32_t y, std::uint32_t width) {
    return std::ranges::any_of(monitors, [&](const MonitorInfo& monitor) {
        const std::int32_t right = std::min(wrapping_add(monitor.x, monitor.width), wrapping_add(x, width));
        const std::int32_t left = std::max(x, monitor.x);
        // On a monitor from 0 to 1920, a window at x 1850 and 800 wide overlaps by 1920 - 1850 =
        // 70 and is rejected.
        if (wrapping_sub(right, left) < min_visible_width) return false;
        const std::int32_t bottom = std::min(wrapping_add(monitor.y, monitor.height), wrapping_add(y, title_band));
        const std::int32_t top = std::max(y, monitor.y);
        return wrapping_sub(bottom, top) >= title_band;
    });
}

}  // namespace talvex

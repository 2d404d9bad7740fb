#pragma once

#include <cstdint>
#include <span>

#include "placement/monitors.hpp"

namespace talvex {

// True when one monitor, by itself, holds at least 100 pixels of the rectangle's width and the
// whole 40-pixel band at its top. 32-bit wrapping arithmetic with signed comparisons.
bool is_placement_visible(std::span<const MonitorInfo> monitors, std::int32_t x, std::int32_t y, std::uint32_t width);

}  // namespace talvex

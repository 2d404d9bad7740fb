/*
 * Geometry in two units kept apart by type: whole physical pixels, and logical units multiplied by
 * the scale factor, so 800 logical at 1.5 is 1200 physical.
 */
#pragma once

#include <cstdint>

namespace fw {

struct PhysicalPosition {
    // Signed, since desktop coordinates left of the primary monitor are negative.
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const PhysicalPosition&, const PhysicalPosition&) = default;
};

struct PhysicalSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

struct LogicalPosition {
    double x = 0;
    double y = 0;
    friend bool operator==(const LogicalPosition&, const LogicalPosition&) = default;
};

struct LogicalSize {
    double width = 0;
    double height = 0;
    friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

}  // namespace fw

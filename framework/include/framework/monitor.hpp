#pragma once

#include <optional>
#include <string>

#include "framework/geometry.hpp"

namespace fw {

// One monitor as the platform reports it: its full rectangle (not the work area) in physical
// pixels, desktop coordinates, and its scale factor (effective DPI / 96 on Windows).
struct Monitor {
    std::optional<std::string> name;
    PhysicalPosition position;
    PhysicalSize size;
    double scale_factor = 1.0;
};

}  // namespace fw

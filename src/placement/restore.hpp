#pragma once

#include <optional>

#include "placement/placement_file.hpp"

namespace fw {
class App;
class Window;
}

namespace talvex {

// The window's outer position and inner size, maximized false; none when either query fails.
std::optional<Placement> window_rect(const fw::Window& window);

// Puts the main window back where it was last closed under the current monitor arrangement,
// when that place is still visible. Runs once before the window is first shown; never fails.
void restore_placement(const fw::App& app, const fw::Window& window);

}  // namespace talvex

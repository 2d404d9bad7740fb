#pragma once

#include "framework/window.hpp"

namespace talvex {

// Unminimizes, shows and focuses the window, in that order; each failure is ignored.
void focus_window(const fw::Window& window);

}  // namespace talvex

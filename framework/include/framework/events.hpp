/*
 * Window events as one variant, passed to a listener by const reference; the alternative held
 * tells which event occurred.
 */
#pragma once

#include <functional>
#include <variant>

#include "framework/geometry.hpp"

namespace fw {

struct Resized {
    PhysicalSize size;
};
struct Moved {
    PhysicalPosition position;
};
// A listener can call the callback through its const reference because std::function's call
// operator is const.
struct CloseRequested {
    // Keeps the window open when called from the listener.
    std::function<void()> prevent_close;
};
struct Destroyed {};
struct Focused {
    bool focused = false;
};
struct ScaleFactorChanged {
    double scale_factor = 1.0;
};
struct ThemeChanged {};
struct DragDrop {};

using WindowEvent =
    std::variant<Resized, Moved, CloseRequested, Destroyed, Focused, ScaleFactorChanged, ThemeChanged, DragDrop>;

using WindowEventListener = std::function<void(const WindowEvent&)>;

}  // namespace fw

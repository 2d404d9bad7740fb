#include "bridge/focus.hpp"

namespace talvex {

void focus_window(const fw::Window& window) {
    // A step that fails must not keep the next one from being tried.
    static_cast<void>(window.unminimize());
    static_cast<void>(window.show());
    static_cast<void>(window.set_focus());
}

}  // namespace talvex

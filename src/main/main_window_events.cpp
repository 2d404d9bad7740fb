/*
 * Reacts to the main window's events. Moves and resizes record its rectangle in the shared Normal
 * state, a close request writes that rectangle to the placement file, and destruction takes the
 * other web-view windows down. Because recording stops while the window is maximized, a window
 * closed in that state still saves the size it had before.
 */
#include "main/main_window_events.hpp"

#include <mutex>
#include <type_traits>

#include "main/windows.hpp"
#include "placement/monitors.hpp"
#include "placement/normal.hpp"
#include "placement/placement_file.hpp"
#include "placement/restore.hpp"

namespace talvex {

void remember_normal_placement(const fw::App& app) {
    auto window = main_window(app);
    if (!window) return;
    auto maximized = window->is_maximized();
    // A failed query counts like a maximized window: the rectangle recorded earlier stays.
    if (!maximized || *maximized) return;
    auto minimized = window->is_minimized();
    if (!minimized || *minimized) return;
    auto rect = window_rect(*window);
    if (!rect) return;
    auto& normal = app.state<Normal>();
    std::lock_guard lock(normal.mutex);
    normal.placement = *rect;
}

void save_on_close_request(const fw::App& app) {
    auto window = main_window(app);
    auto path = placement_file_path(app);
    if (!window || !path) return;
    bool maximized = window->is_maximized().value_or(false);
    std::optional<Placement> rect;
    {
        auto& normal = app.state<Normal>();
        std::lock_guard lock(normal.mutex);
        // Copied inside its own scope, so the mutex is free again before the window query and the
        // file write below.
        rect = normal.placement;
    }
    // With nothing recorded yet, the present rectangle stands in, even that of a maximized window.
    if (!rect) rect = window_rect(*window);
    if (!rect) return;
    // The recorded placement carries false here, so the flag comes from the window's state at
    // closing.
    rect->maximized = maximized;
    save_placement(*path, monitor_signature(list_monitors(app)), *rect);
}

void destroy_popouts(const fw::App& app) {
    for (const auto& window : app.webview_windows()) {
        if (window.label() != "main") (void)window.destroy();
    }
}

void on_main_window_event(const fw::App& app, const fw::WindowEvent& event) {
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, fw::Resized> || std::is_same_v<E, fw::Moved>) {
                remember_normal_placement(app);
            } else if constexpr (std::is_same_v<E, fw::CloseRequested>) {
                save_on_close_request(app);
            } else if constexpr (std::is_same_v<E, fw::Destroyed>) {
                destroy_popouts(app);
            }
        },
        event);
}

}  // namespace talvex

/*
 * Reads a window's rectangle and puts a saved one back. The saved entry is looked up by the
 * signature of the monitors now present; without a path, an entry or a visible position, the
 * window and the shared Normal state stay untouched.
 */
#include "placement/restore.hpp"

#include <mutex>

#include "framework/app.hpp"
#include "placement/monitors.hpp"
#include "placement/normal.hpp"
#include "placement/visibility.hpp"

namespace talvex {

std::optional<Placement> window_rect(const fw::Window& window) {
    const auto position = window.outer_position();
    if (!position) return std::nullopt;
    const auto size = window.inner_size();
    if (!size) return std::nullopt;
    return Placement{.x = position->x, .y = position->y, .width = size->width, .height = size->height, .maximized = false};
}

void restore_placement(const fw::App& app, const fw::Window& window) {
    const auto path = placement_file_path(app);
    if (!path) return;
    const Saved saved = load_placement(*path);
    const auto monitors = list_monitors(app);
    const auto found = saved.arrangements.find(monitor_signature(monitors));
    if (found == saved.arrangements.end()) return;
    const Placement& placement = found->second;
    if (!is_placement_visible(monitors, placement.x, placement.y, placement.width)) return;

    // Each failure is ignored: the later steps still run.
    (void)window.set_position(fw::PhysicalPosition{.x = placement.x, .y = placement.y});
    (void)window.set_size(fw::PhysicalSize{.width = placement.width, .height = placement.height});
    {
        // The inner scope releases the mutex before maximize is called.
        Normal& normal = app.state<Normal>();
        const std::lock_guard lock(normal.mutex);
        normal.placement = placement;
        // Normal gets the unmaximized form, while the saved entry keeps its flag for the test
        // below.
        normal.placement->maximized = false;
    }
    // Comes last, so the move and resize are requested before the window is maximized.
    if (placement.maximized) (void)window.maximize();
}

}  // namespace talvex

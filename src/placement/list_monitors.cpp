/*
 * Copies the framework's monitors into MonitorInfo records, turning each scale factor into a
 * percentage, so 1.5 becomes 150. A failed query and a system without monitors look the same to
 * the caller.
 */
#include "framework/app.hpp"
#include "placement/monitors.hpp"

namespace talvex {

std::vector<MonitorInfo> list_monitors(const fw::App& app) {
    const auto monitors = app.available_monitors();
    if (!monitors) return {};
    std::vector<MonitorInfo> list;
    list.reserve(monitors->size());
    for (const fw::Monitor& monitor : *monitors) {
        list.push_back(MonitorInfo{
            .name = monitor.name.value_or(""),
            .x = monitor.position.x,
            .y = monitor.position.y,
            .width = monitor.size.width,
            .height = monitor.size.height,
            .scale = scale_percent(monitor.scale_factor),
        });
    }
    return list;
}

}  // namespace talvex

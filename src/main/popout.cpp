/*
 * Answers a page's request for a new window. open_popout_window filters the address, builds a
 * numbered window and, when the page gave a position, takes the target from popout_position and
 * then corrects it for the window frame. The page's coordinates arrive as doubles, so the helpers
 * bring them to 32 bits with a defined result for every value.
 */
#include "main/popout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "main/navigation.hpp"
#include "origin/origin.hpp"
#include "placement/visibility.hpp"
#include "webview2/settings.hpp"

namespace talvex {

namespace {

// Keeps the low 32 bits and reads them as signed: 2147483648 becomes -2147483648.
std::int32_t wrap(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// Toward zero, saturating at the type's limits; not-a-number gives 0.
template <class T>
T truncate_saturate(double value) {
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    // Casting an out-of-range double is undefined, so the limits are handled first. The 64-bit
    // maximum rounds up to 2^63 as a double, and >= catches that value too.
    if (value >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

// The page's value as WebView2 reports it: truncated to 64 bits, then its low 32 bits, signed.
std::int32_t page_coordinate(double value) { return wrap(truncate_saturate<std::int64_t>(value)); }

}  // namespace

fw::PhysicalPosition popout_position(const std::vector<MonitorInfo>& monitors, const fw::NewWindowFeatures& features) {
    const fw::LogicalPosition position = features.position.value_or(fw::LogicalPosition{});
    std::int32_t x0 = page_coordinate(position.x);
    std::int32_t y0 = page_coordinate(position.y);
    double width = features.size ? features.size->width : 800;
    double height = features.size ? features.size->height : 600;

    // Widths below 100 are tested as 100; fmax also turns not-a-number into 100.
    auto visible_width = truncate_saturate<std::uint32_t>(std::fmax(width, 100));
    if (x0 >= -31999 && y0 >= -31999 && is_placement_visible(monitors, x0, y0, visible_width)) return {x0, y0};
    if (monitors.empty()) return {100, 100};

    auto at_origin = std::ranges::find_if(monitors, [](const MonitorInfo& m) { return m.x == 0 && m.y == 0; });
    // front() needs a non-empty list, which the return above ensures.
    const MonitorInfo& m = at_origin != monitors.end() ? *at_origin : monitors.front();
    std::int32_t wi = truncate_saturate<std::int32_t>(width);
    std::int32_t hi = truncate_saturate<std::int32_t>(height);
    // Width 800 on a monitor 1920 wide leaves 1120, so the popout starts 560 from the monitor's
    // left edge. One wider than the monitor gets 0 and starts at the edge.
    std::int32_t free_x = std::max(wrap(static_cast<std::int64_t>(static_cast<std::int32_t>(m.width)) - wi), 0);
    std::int32_t free_y = std::max(wrap(static_cast<std::int64_t>(static_cast<std::int32_t>(m.height)) - hi), 0);
    return {wrap(std::int64_t{m.x} + free_x / 2), wrap(std::int64_t{m.y} + free_y / 2)};
}

fw::NewWindowResponse open_popout_window(const fw::App& app, const fw::Url& origin, const fw::Url& address,
                                         const fw::NewWindowFeatures& features) {
    if (!same_origin(origin, address) && address.href() != "about:blank") {
        if (is_external_scheme(address)) open_external(app, address.href());
        return fw::NewWindowDeny{};
    }
    // fetch_add returns the value before the addition, so concurrent requests still get distinct
    // labels.
    std::uint64_t n = popout_counter.fetch_add(1);
    auto blank = fw::Url::parse("about:blank");
    fw::WindowBuilder builder(app, "popout-" + std::to_string(n), *blank);
    builder.title("Talvex Terminal").window_features(features);
    std::optional<fw::PhysicalPosition> target;
    if (features.position) {
        target = popout_position(list_monitors(app), features);
        builder.position({static_cast<double>(target->x), static_cast<double>(target->y)});
    }
    auto window = attach_webview_handlers(std::move(builder), app, origin).build();
    if (!window) return fw::NewWindowDeny{};

    if (target) {
        // Put the content area's corner, not the frame's, on the target.
        auto inner = window->inner_position();
        auto outer = window->outer_position();
        // With target 100, inner 108 and outer 100, the frame moves to 92 and the content lands on
        // 100. If either query fails, the window keeps the builder's position.
        if (inner && outer) {
            (void)window->set_position({wrap(std::int64_t{target->x} - inner->x + outer->x),
                                        wrap(std::int64_t{target->y} - inner->y + outer->y)});
        }
    }
    apply_webview_settings(app, *window, std::nullopt);
    return fw::NewWindowCreate{*window};
}

}  // namespace talvex

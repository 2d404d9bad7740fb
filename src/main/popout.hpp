#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "framework/app.hpp"
#include "placement/monitors.hpp"

namespace talvex {

// Numbers the popouts of this process: popout-0, popout-1, ...; a failed build spends one.
inline std::atomic<std::uint64_t> popout_counter{0};

// Where a popout goes when its page asked for a position: there when that spot is visible on a
// monitor, else centred on the monitor at (0, 0) or the first one, else (100, 100).
[[nodiscard]] fw::PhysicalPosition popout_position(const std::vector<MonitorInfo>& monitors,
                                                   const fw::NewWindowFeatures& features);

// The new-window handler: a foreign address goes to the default handler; an app-host address
// or about:blank becomes a popout window with the same lock.
fw::NewWindowResponse open_popout_window(const fw::App& app, const fw::Url& origin, const fw::Url& address,
                                         const fw::NewWindowFeatures& features);

}  // namespace talvex

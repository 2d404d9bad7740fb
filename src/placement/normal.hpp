#pragma once

#include <mutex>
#include <optional>

#include "placement/placement_file.hpp"

namespace talvex {

// Managed state: the main window's last normal rectangle (maximized always false). Held
// behind its mutex; the lock is taken only to copy or store the placement.
struct Normal {
    std::mutex mutex;
    std::optional<Placement> placement;
};

}  // namespace talvex

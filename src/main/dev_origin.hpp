#pragma once

#include "framework/acl.hpp"

namespace talvex {

// The permission set added when the origin's text differs from APP_HOST: six of the seven
// commands (not save_bytes) for every page of that origin, in every window.
[[nodiscard]] fw::Capability dev_origin_capability(const fw::Url& origin);

}  // namespace talvex

#pragma once

#include "framework/context.hpp"

namespace talvex {

// Fills the application context once, on the context thread. A fixed literal that does not
// parse is a fatal stop.
[[nodiscard]] fw::AppContext build_context(fw::AssetTable assets);

// The package information; the version text comes from the build.
[[nodiscard]] fw::PackageInfo package_info();

}  // namespace talvex

#pragma once

#include <framework/ipc.hpp>
#include <framework/runtime.hpp>

namespace talvex {

// The page command `update_check`: replies {"current":…,"version":…} when the manifest offers a
// newer version, else null; never an error.
fw::Task<void> update_check(fw::CommandRequest request);

}  // namespace talvex

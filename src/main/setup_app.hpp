#pragma once

#include "framework/app.hpp"

namespace talvex {

// The start-up hook: runs once when the event loop starts.
fw::Result<void> setup_app(fw::App& app);

}  // namespace talvex

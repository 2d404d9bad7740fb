#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "framework/app.hpp"
#include "framework/runtime.hpp"
#include "framework/window.hpp"

namespace talvex {

// Runs the save dialog for the page's suggested name (as sent, not cleaned), owned by the window
// when it has a native handle. Awaits the dialog without holding a worker; none when cancelled.
fw::Task<std::optional<std::filesystem::path>> choose_save_path(fw::App app, fw::Window window, std::string name);

}  // namespace talvex

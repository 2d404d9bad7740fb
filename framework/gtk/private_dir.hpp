#pragma once

#include <filesystem>

#include "framework/error.hpp"

namespace fw::gtk {

// Makes `path` (and its missing parents) and checks that it is a real folder of the current
// user that nobody else may enter (0700), so that nothing in it can be planted or read by others.
Result<std::filesystem::path> private_dir(const std::filesystem::path& path);

}  // namespace fw::gtk

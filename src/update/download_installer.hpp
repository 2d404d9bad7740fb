#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "update/manifest.hpp"

namespace talvex {

// `folder` joined with "TalvexTerminalSetup-" + version + ".exe".
[[nodiscard]] std::filesystem::path installer_path(const std::filesystem::path& folder, std::string_view version);

// Downloads the update's installer into `folder` while hashing it, then checks its size and
// digest. Gives the installer's path, or the failure text; after a failure the file is gone.
[[nodiscard]] std::expected<std::filesystem::path, std::string> download_installer(const Update& update,
                                                                                   const std::filesystem::path& folder);

}  // namespace talvex

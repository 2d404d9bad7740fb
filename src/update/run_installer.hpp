#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include <framework/app.hpp>

namespace talvex {

// "/SILENT /SUPPRESSMSGBOXES /NORESTART /FORCECLOSEAPPLICATIONS"
[[nodiscard]] std::string join_installer_switches();

// Starts the verified installer with its silent switches and does not wait for it. Gives the
// failure text when it does not start.
std::expected<void, std::string> run_installer(const fw::App& app, const std::filesystem::path& installer);

}  // namespace talvex

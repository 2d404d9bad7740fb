/*
 * Appends the application identifier to the platform's local data folder, or passes on its
 * absence.
 */
#include "placement/local_data.hpp"

#include "framework/app.hpp"

namespace talvex {

std::optional<std::filesystem::path> local_data_folder(const fw::App& app) {
    auto folder = app.local_data_dir();
    if (!folder) return std::nullopt;
    return *folder / app.config().identifier;
}

}  // namespace talvex

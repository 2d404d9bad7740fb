/*
 * Places window.json in the app's local data folder, giving nothing when there is no such folder.
 */
#include "placement/local_data.hpp"
#include "placement/placement_file.hpp"

namespace talvex {

std::optional<std::filesystem::path> placement_file_path(const fw::App& app) {
    auto folder = local_data_folder(app);
    if (!folder) return std::nullopt;
    return *folder / "window.json";
}

}  // namespace talvex

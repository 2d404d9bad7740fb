#pragma once

#include <filesystem>
#include <optional>

namespace fw {
class App;
}

namespace talvex {

// The per-user local data folder joined with the application identifier; none when the
// platform cannot give the folder. Resolving does not create it.
std::optional<std::filesystem::path> local_data_folder(const fw::App& app);

}  // namespace talvex

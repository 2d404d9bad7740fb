#pragma once

// window.json: the main window's placement per monitor arrangement.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class App;
}

namespace talvex {

// Outer top-left corner and inner (content) size, physical pixels.
struct Placement {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool maximized = false;

    friend bool operator==(const Placement&, const Placement&) = default;
};

// The content of window.json. std::less<std::string> compares bytes as unsigned char, which is
// the file's key order.
struct Saved {
    std::map<std::string, Placement> arrangements;
    std::vector<std::string> order;  // saved longest ago first

    friend bool operator==(const Saved&, const Saved&) = default;
};

// The local data folder joined with "window.json"; none when the folder is unavailable.
std::optional<std::filesystem::path> placement_file_path(const fw::App& app);

// "window.json.partial" beside the placement file: written first, then renamed over it.
std::filesystem::path partial_path(const std::filesystem::path& placement_path);

// The bytes of a window.json; none when they break any reading rule.
std::optional<Saved> read_window_json(std::string_view bytes);

// The exact text written to window.json (two-space pretty form, no final line feed).
std::string window_json_text(const Saved& saved);

// Never fails: a missing, unreadable or malformed file gives the empty Saved.
Saved load_placement(const std::filesystem::path& path);

// Records `record` under `key` in the file; reports its own failure on standard error.
void save_placement(const std::filesystem::path& path, const std::string& key, const Placement& record);

}  // namespace talvex

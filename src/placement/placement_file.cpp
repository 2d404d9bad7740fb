// Reading and replacing window.json.

#include "placement/placement_file.hpp"

#include <algorithm>
#include <string>
#include <system_error>

#include "files/whole_file.hpp"
#include "framework/process.hpp"

namespace talvex {
namespace {

// Saving a ninth arrangement drops the one saved longest ago.
constexpr std::size_t max_arrangements = 8;

void report(const std::string& error) { fw::process::write_stderr_line("shell: window place not saved: " + error); }

}  // namespace

std::filesystem::path partial_path(const std::filesystem::path& placement_path) {
    // Only the last extension is replaced, and on a copy of the path.
    return std::filesystem::path(placement_path).replace_extension(".json.partial");
}

Saved load_placement(const std::filesystem::path& path) {
    const auto bytes = read_whole_file(path);
    if (!bytes) return {};
    return read_window_json(*bytes).value_or(Saved{});
}

void save_placement(const std::filesystem::path& path, const std::string& key, const Placement& record) {
    // An unreadable file loads as empty, so the save then replaces it with this one record.
    Saved saved = load_placement(path);

    // Removing the key first moves it to the newest place and clears repeats of it from the loaded
    // file.
    std::erase(saved.order, key);
    saved.order.push_back(key);
    saved.arrangements.insert_or_assign(key, record);
    while (saved.order.size() > max_arrangements) {
        saved.arrangements.erase(saved.order.front());
        saved.order.erase(saved.order.begin());
    }
    // Drops arrangements that the loaded file did not list in its order; the loop above would
    // never reach them.
    std::erase_if(saved.arrangements, [&](const auto& entry) {
        return std::find(saved.order.begin(), saved.order.end(), entry.first) == saved.order.end();
    });

    std::error_code error;
    // An existing folder is not an error here.
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return report(system_error_text(error));

    const std::filesystem::path partial = partial_path(path);
    // Written to the partial file, so a failed write leaves the old placement file untouched.
    if (auto written = write_whole_file(partial, window_json_text(saved)); !written) return report(written.error());

    // A rename within one folder replaces the file whole: a reader sees the old text or the new.
    std::filesystem::rename(partial, path, error);
    if (error) return report(system_error_text(error));
}

}  // namespace talvex

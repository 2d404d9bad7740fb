#include "update/run_installer.hpp"

#include <array>
#include <string_view>
#include <vector>

namespace talvex {
namespace {

constexpr std::array<std::string_view, 4> installer_switches{"/SILENT", "/SUPPRESSMSGBOXES", "/NORESTART",
                                                             "/FORCECLOSEAPPLICATIONS"};

// The program gets the switches as separate arguments, as the system would split the text.
std::vector<std::string> split_at_blanks(std::string_view text) {
    std::vector<std::string> parts;
    while (!text.empty()) {
        auto blank = text.find(' ');
        parts.emplace_back(text.substr(0, blank));
        if (blank == std::string_view::npos) break;
        text.remove_prefix(blank + 1);
    }
    return parts;
}

}  // namespace

std::string join_installer_switches() {
    std::string text;
    for (auto option : installer_switches) {
        if (!text.empty()) text += ' ';
        text += option;
    }
    return text;
}

std::expected<void, std::string> run_installer(const fw::App& app, const std::filesystem::path& installer) {
    // Executable by its owner only; a failure here shows up as the start's own failure.
    std::error_code ignored;
    std::filesystem::permissions(installer, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 ignored);
    auto arguments = split_at_blanks(join_installer_switches());
    auto started = app.start_program(installer, arguments);
    if (!started) {
        return std::unexpected("the installer did not start (ShellExecute " + std::to_string(started.error().code) + ")");
    }
    return {};
}

}  // namespace talvex

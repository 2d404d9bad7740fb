#pragma once

// What the shell hands the framework at build: configuration fixed at build time.

#include <cstdint>
#include <expected>
#include <string_view>
#include <optional>
#include <string>
#include <vector>

#include "framework/acl.hpp"
#include "framework/assets.hpp"

namespace fw {

struct AppConfig {
    std::string product_name;
    std::string identifier;                 // reverse-domain; names the local data folder
    std::string csp;
    std::optional<std::string> dev_csp;
    std::string frontend_dist;
    std::vector<std::string> windows;       // windows declared in configuration (none)
    std::vector<std::string> bundle_icons;
    std::vector<std::string> plugins;
    bool freeze_prototype = false;
    bool csp_modification_disabled = false;
};

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre;    // pre-release part, empty when none
    std::string build;  // build part, empty when none

    // Semantic Versioning text: a fatal literal error is the caller's to report.
    static std::expected<SemVer, std::string> parse(std::string_view text);
    // "major.minor.patch", then "-pre" and "+build" only where present.
    [[nodiscard]] std::string text() const;
};

struct PackageInfo {
    std::string name;
    SemVer version;
    std::string authors;
    std::string description;
    std::string package_name;
};

struct RgbaImage {
    std::vector<std::uint8_t> rgba;  // width * height * 4, rows top to bottom
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct AppContext {
    AppConfig config;
    PackageInfo package;
    std::optional<RgbaImage> default_window_icon;
    Acl permissions;
    AssetTable assets;
};

}  // namespace fw

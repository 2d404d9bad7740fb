#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace talvex {

// An accepted manifest that names a version newer than the running one.
struct Update {
    std::string version;  // trimmed, a leading lowercase v kept
    std::string url;      // trimmed, never empty
    std::string sha256;   // 64 small-letter hex digits
    std::optional<std::uint64_t> size;
    std::string notes;  // trimmed, may be empty
};

// "https://" + the build's update host + "/downloads/latest.json".
[[nodiscard]] std::string manifest_url();

// An Update when the manifest is acceptable and newer than `running_version`, else nothing.
[[nodiscard]] std::optional<Update> check_manifest(const nlohmann::json& manifest, std::string_view running_version);

}  // namespace talvex

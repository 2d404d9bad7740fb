#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace talvex {

// Fetches `address` within 10 seconds and reads its body as exactly one JSON value; nothing on
// any failure. Redirects are followed to https addresses only. Blocks the calling thread.
[[nodiscard]] std::optional<nlohmann::json> get_json(const std::string& address);

}  // namespace talvex

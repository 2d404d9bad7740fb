#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace talvex {

// Saved: the path's last component (none when it has none); failed: "not saved: " and the error.
using WriteOutcome = std::expected<std::optional<std::string>, std::string>;

// Writes the bytes as the whole file: created, or emptied when it exists. No temporary file, no
// flush to disk; what a failed write left in place stays.
[[nodiscard]] WriteOutcome write_file(const std::filesystem::path& path, std::span<const std::byte> bytes);

}  // namespace talvex

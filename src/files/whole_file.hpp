#pragma once

// Whole files, read and written with the system's error texts.

#include <sys/types.h>

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace talvex {

// The system's message followed by its number: "Permission denied (os error 13)".
[[nodiscard]] std::string system_error_text(int error);
[[nodiscard]] std::string system_error_text(const std::error_code& error);

// Every byte, writes that stop short continued and interrupted ones repeated; a write that
// takes nothing fails with "failed to write whole buffer".
std::expected<void, std::string> write_all(int fd, std::span<const std::byte> bytes);

// The whole file, or none when it cannot be read.
[[nodiscard]] std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// Creates the file or empties it, writes every byte and closes it; a failing close fails too.
std::expected<void, std::string> write_whole_file(const std::filesystem::path& path, std::span<const std::byte> bytes,
                                                  mode_t mode = 0666);
std::expected<void, std::string> write_whole_file(const std::filesystem::path& path, std::string_view text);

}  // namespace talvex

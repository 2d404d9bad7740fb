#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

#include "files/unique_fd.hpp"

namespace talvex {

// The installer file being written; closed when destroyed.
class InstallerFile {
public:
    // Creates the file for writing (owner only), or truncates it when it exists; the failure
    // is the system's text.
    static std::expected<InstallerFile, std::string> create(const std::filesystem::path& path);

    // Writes all of `bytes`, repeating writes the system interrupts.
    std::expected<void, std::string> write_all(std::span<const std::byte> bytes);
    // Flushes the file to disk.
    std::expected<void, std::string> flush();
    void close() { (void)fd_.close(); }

private:
    explicit InstallerFile(UniqueFd fd) : fd_(std::move(fd)) {}
    UniqueFd fd_;
};

}  // namespace talvex

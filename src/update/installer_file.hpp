#pragma once

#include <expected>
#include <filesystem>
#include <span>
#include <string>

namespace talvex {

// The installer file being written; closed when destroyed.
class InstallerFile {
public:
    // Creates the file for writing (owner only), or truncates it when it exists; the failure
    // is the system's text.
    static std::expected<InstallerFile, std::string> create(const std::filesystem::path& path);

    InstallerFile(InstallerFile&& other) noexcept;
    InstallerFile& operator=(InstallerFile&& other) noexcept;
    InstallerFile(const InstallerFile&) = delete;
    InstallerFile& operator=(const InstallerFile&) = delete;
    ~InstallerFile();

    // Writes all of `bytes`, repeating writes the system interrupts.
    std::expected<void, std::string> write_all(std::span<const char> bytes);
    // Flushes the file to disk.
    std::expected<void, std::string> flush();
    void close();

private:
    explicit InstallerFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace talvex

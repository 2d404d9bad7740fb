#include "update/installer_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/whole_file.hpp"

namespace talvex {

std::expected<InstallerFile, std::string> InstallerFile::create(const std::filesystem::path& path) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd.valid()) return std::unexpected(system_error_text(errno));
    return InstallerFile(std::move(fd));
}

std::expected<void, std::string> InstallerFile::write_all(std::span<const std::byte> bytes) {
    return talvex::write_all(fd_.get(), bytes);
}

std::expected<void, std::string> InstallerFile::flush() {
    if (::fsync(fd_.get()) != 0) return std::unexpected(system_error_text(errno));
    return {};
}

}  // namespace talvex

#include "update/installer_file.hpp"

#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace talvex {
namespace {

std::string system_text(int error) { return std::system_category().message(error); }

}  // namespace

std::expected<InstallerFile, std::string> InstallerFile::create(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return std::unexpected(system_text(errno));
    return InstallerFile(fd);
}

InstallerFile::InstallerFile(InstallerFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InstallerFile& InstallerFile::operator=(InstallerFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

InstallerFile::~InstallerFile() { close(); }

std::expected<void, std::string> InstallerFile::write_all(std::span<const char> bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(system_text(errno));
        }
        if (written == 0) return std::unexpected(std::string("the file took no bytes"));
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

std::expected<void, std::string> InstallerFile::flush() {
    if (::fsync(fd_) != 0) return std::unexpected(system_text(errno));
    return {};
}

void InstallerFile::close() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

}  // namespace talvex

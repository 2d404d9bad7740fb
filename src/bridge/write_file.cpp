#include "bridge/write_file.hpp"

#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "bridge/file_name.hpp"
#include "bridge/utf8.hpp"

namespace talvex {
namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    [[nodiscard]] int get() const { return fd_; }
    // Closes now so that the close's own failure can be reported.
    int close() { return ::close(std::exchange(fd_, -1)); }

private:
    int fd_;
};

std::unexpected<std::string> failed(std::string text) { return std::unexpected("not saved: " + std::move(text)); }

}  // namespace

std::string os_error_text(int error) {
    return std::system_category().message(error) + " (os error " + std::to_string(error) + ")";
}

WriteOutcome write_file(const std::filesystem::path& path, std::span<const std::byte> bytes) {
    int raw = -1;
    do {
        raw = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (raw < 0 && errno == EINTR);
    if (raw < 0) {
        return failed(os_error_text(errno));
    }
    Fd file(raw);
    while (!bytes.empty()) {
        const ssize_t n = ::write(file.get(), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return failed(os_error_text(errno));
        }
        if (n == 0) {
            return failed("failed to write whole buffer");
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    // A close can be the first to report a lost write (on network file systems).
    if (file.close() != 0 && errno != EINTR) {
        return failed(os_error_text(errno));
    }
    const auto name = last_component(path.native(), PathStyle::posix);
    if (!name) {
        return std::optional<std::string>{};
    }
    return std::optional<std::string>{utf8_lossy(*name)};
}

}  // namespace talvex

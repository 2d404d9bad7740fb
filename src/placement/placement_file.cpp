// Reading and replacing window.json.

#include "placement/placement_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

#include "framework/process.hpp"

namespace talvex {
namespace {

constexpr std::size_t max_arrangements = 8;

// An open file descriptor, closed when it goes.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    [[nodiscard]] int get() const { return fd_; }
    // Closes now, so that a failing close can be told.
    int release_and_close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd);
    }

private:
    int fd_;
};

std::string error_text(std::error_code error) {
    return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

std::error_code last_error() { return {errno, std::system_category()}; }

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
    Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return std::nullopt;
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got == 0) return bytes;
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

// Creates or truncates the file and writes all of `text`.
std::error_code write_whole_file(const std::filesystem::path& path, const std::string& text) {
    Fd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.get() < 0) return last_error();
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t put = ::write(file.get(), text.data() + written, text.size() - written);
        if (put < 0) {
            if (errno == EINTR) continue;
            return last_error();
        }
        written += static_cast<std::size_t>(put);
    }
    if (file.release_and_close() != 0) return last_error();
    return {};
}

void report(std::error_code error) {
    fw::process::write_stderr_line("shell: window place not saved: " + error_text(error));
}

}  // namespace

std::filesystem::path partial_path(const std::filesystem::path& placement_path) {
    return std::filesystem::path(placement_path).replace_extension(".json.partial");
}

Saved load_placement(const std::filesystem::path& path) {
    const auto bytes = read_whole_file(path);
    if (!bytes) return {};
    return read_window_json(*bytes).value_or(Saved{});
}

void save_placement(const std::filesystem::path& path, const std::string& key, const Placement& record) {
    Saved saved = load_placement(path);

    std::erase(saved.order, key);
    saved.order.push_back(key);
    saved.arrangements.insert_or_assign(key, record);
    while (saved.order.size() > max_arrangements) {
        saved.arrangements.erase(saved.order.front());
        saved.order.erase(saved.order.begin());
    }
    std::erase_if(saved.arrangements, [&](const auto& entry) {
        return std::find(saved.order.begin(), saved.order.end(), entry.first) == saved.order.end();
    });

    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return report(error);

    const std::filesystem::path partial = partial_path(path);
    error = write_whole_file(partial, window_json_text(saved));
    if (error) return report(error);

    // A rename within one folder replaces the file whole: a reader sees the old text or the new.
    std::filesystem::rename(partial, path, error);
    if (error) return report(error);
}

}  // namespace talvex

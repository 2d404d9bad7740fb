/*
 * Reads and writes whole files through POSIX calls. Writing opens the file, gives the descriptor
 * to a UniqueFd, lets write_all send the bytes and then closes explicitly, so that an error
 * reported only at close still reaches the caller. Writers return the error's text, whereas
 * reading returns nothing on failure.
 */
#include "files/whole_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/unique_fd.hpp"

namespace talvex {

std::string system_error_text(int error) {
    return std::system_category().message(error) + " (os error " + std::to_string(error) + ")";
}

std::string system_error_text(const std::error_code& error) {
    return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

std::expected<void, std::string> write_all(int fd, std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            // Interrupted before a byte was taken: the span is unchanged, so the same write is
            // repeated.
            if (errno == EINTR) continue;
            return std::unexpected(system_error_text(errno));
        }
        // The span is not empty here, so 0 means no progress; without this return the loop could
        // spin forever.
        if (n == 0) return std::unexpected(std::string("failed to write whole buffer"));
        // After a short write only the rest remains: 4096 taken of 10000 leaves 5904.
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return {};
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) return std::nullopt;
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        // End of file. An empty file therefore gives an empty string, not nullopt.
        if (got == 0) return bytes;
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

std::expected<void, std::string> write_whole_file(const std::filesystem::path& path, std::span<const std::byte> bytes,
                                                  mode_t mode) {
    int raw = -1;
    do {
        // The old content is gone once this succeeds, even if the write then fails. The mode
        // matters only for a new file, and the umask reduces it.
        raw = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    } while (raw < 0 && errno == EINTR);
    if (raw < 0) return std::unexpected(system_error_text(errno));
    UniqueFd file(raw);
    if (auto written = write_all(file.get(), bytes); !written) return written;
    // UniqueFd forgets the descriptor before closing it, so the destructor does not close it
    // again.
    if (file.close() != 0) return std::unexpected(system_error_text(errno));
    return {};
}

std::expected<void, std::string> write_whole_file(const std::filesystem::path& path, std::string_view text) {
    return write_whole_file(path, std::as_bytes(std::span(text.data(), text.size())));
}

}  // namespace talvex

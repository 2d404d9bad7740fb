#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace talvex::test {

// The local update host (update_server.py): https on port 443 of the test's own network
// namespace, where the update host's name resolves to 127.0.0.1, and plain http on a free port.
class LocalServer {
public:
    LocalServer();
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    [[nodiscard]] std::string https(std::string_view path) const;
    [[nodiscard]] std::string http(std::string_view path) const;
    // Writes a file that /files/NAME and the other file routes serve.
    void put(const std::string& name, std::string_view body) const;

private:
    std::filesystem::path root_;
    pid_t pid_ = -1;
    int http_port_ = 0;
};

// The SHA-256 of `bytes` as 64 small-letter hex digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace talvex::test

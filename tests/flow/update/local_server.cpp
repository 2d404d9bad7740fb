/*
 * Runs a Python script as a child process that serves a temporary folder over https and http to
 * the update tests. The constructor waits until the script reports its ports, so a finished object
 * can be used at once. put() fills the folder, https() and http() build addresses, and the
 * destructor stops the child before deleting the folder.
 */
#include "local_server.hpp"

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <openssl/evp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace talvex::test {
namespace {

// mkdtemp replaces the six X in place, so it needs a writable string, which then holds the
// folder's real name.
std::filesystem::path make_temp_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "talvex-update-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// One line from the server's standard output, waiting at most 20 seconds.
std::string read_line(int fd) {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // Waking every 200 milliseconds lets the loop notice the deadline even when the child
        // stays silent.
        if (poll(&p, 1, 200) <= 0) continue;
        char c = 0;
        // End of file means the child has gone; the exception then carries whatever it had
        // printed.
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return line;
        line.push_back(c);
    }
    throw std::runtime_error("the test server did not start: " + line);
}

}  // namespace

LocalServer::LocalServer() : root_(make_temp_folder()) {
    const char* tls_dir = std::getenv("TALVEX_TEST_TLS_DIR");
    if (tls_dir == nullptr) throw std::runtime_error("run through isolated.sh (TALVEX_TEST_TLS_DIR is not set)");
    std::array<int, 2> out{};
    if (pipe(out.data()) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string python = TALVEX_TEST_PYTHON;
    std::string script = TALVEX_TEST_SERVER_SCRIPT;
    std::string root = root_.string();
    std::string port = "443";
    // posix_spawn takes writable pointers and a closing null. The strings are named locals so that
    // they outlive the call.
    std::array<char*, 6> argv{python.data(), script.data(), const_cast<char*>(tls_dir), root.data(), port.data(),
                              nullptr};
    int spawned = posix_spawn(&pid_, python.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go, or a child that died early would never show up
    // as end of file.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("the test server could not be started");
    }
    std::string ready = read_line(out[0]);
    close(out[0]);
    int https_port = 0;
    // For "READY 443 8080", http_port_ becomes 8080. The https port is only parsed, as https()
    // relies on the 443 passed to the script.
    if (std::sscanf(ready.c_str(), "READY %d %d", &https_port, &http_port_) != 2) {
        throw std::runtime_error("unexpected line from the test server: " + ready);
    }
}

LocalServer::~LocalServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Waiting reaps the child and makes sure it no longer uses the folder deleted next.
        waitpid(pid_, nullptr, 0);
    }
    // With an error code remove_all reports a failed deletion without throwing, as a destructor
    // requires.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string LocalServer::https(std::string_view path) const { return "https://127.0.0.1" + std::string(path); }

std::string LocalServer::http(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(http_port_) + std::string(path);
}

// A second body under the same name replaces the first. The file is closed on return, so a later
// request gets all of it.
void LocalServer::put(const std::string& name, std::string_view body) const {
    std::ofstream file(root_ / name, std::ios::binary | std::ios::trunc);
    file.write(body.data(), static_cast<std::streamsize>(body.size()));
}

// Each byte gives two lowercase digits, high half first: 0xAF becomes "af", and the 32 bytes of a
// digest become 64 characters.
std::string sha256_hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    std::string text;
    constexpr char hex[] = "0123456789abcdef";
    for (unsigned int i = 0; i < length; ++i) {
        text.push_back(hex[digest[i] >> 4]);
        text.push_back(hex[digest[i] & 0x0F]);
    }
    return text;
}

}  // namespace talvex::test

// The installer download (read, hash, write, flush) over plain http on loopback against raw
// SHA-256 of the same bytes in memory, in one run. The target: the download runs at no less than
// 0.8 times the raw digest's rate, with flat memory (one buffer, no copy of the body).
// BM_ReceiveOnly shows the floor that loopback alone sets on this machine. Set TALVEX_BENCH_FOLDER
// to write somewhere other than /dev/shm (a disk adds its flush time).

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "update/download_installer.hpp"
#include "update/http_agent.hpp"

namespace {

// Must be a multiple of both piece and the 1 MiB pattern, because the hashing and sending loops
// have no step for a remainder: 8192 digest updates and 512 sends make up one body.
constexpr std::size_t body_size = std::size_t{512} << 20;
constexpr std::size_t piece = 65536;

// One mebibyte of bytes counting from 0 to 250 and starting over. The body is this block repeated,
// and the server and raw_sha256 both take it from here, so the digest matches what is sent without
// holding 512 MiB in memory.
const std::string& pattern() {
    static const std::string bytes = [] {
        std::string b(std::size_t{1} << 20, '\0');
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i % 251);
        return b;
    }();
    return bytes;
}

// Hashes the body that PatternServer sends and returns the digest as lowercase hex. The elapsed
// time goes to *seconds, which must not be null; it covers the digest but not the hex conversion.
std::string raw_sha256(double* seconds) {
    auto start = std::chrono::steady_clock::now();
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    for (std::size_t done = 0; done < body_size; done += piece) {
        // The offset wraps at the end of the pattern: done = 1,114,112 reads from offset 65,536. A
        // piece cannot run past the end, because 65,536 divides 1 MiB.
        EVP_DigestUpdate(context, pattern().data() + done % pattern().size(), piece);
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest.data(), &length);
    EVP_MD_CTX_free(context);
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        constexpr char digits[] = "0123456789abcdef";
        // High half first, so the byte 0xa3 becomes "a3".
        hex.push_back(digits[digest[i] >> 4]);
        hex.push_back(digits[digest[i] & 15]);
    }
    return hex;
}

// A one-request-at-a-time http server on a free loopback port, sending the pattern.
class PatternServer {
public:
    // The port is left at zero, so the kernel picks a free one and getsockname reads it back. The
    // thread starts last, when listener_ and port_ are final; url() can be used as soon as the
    // constructor returns.
    PatternServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 4);
        socklen_t size = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~PatternServer() {
        // On Linux, shutting the listener down wakes a thread blocked in accept, which closing
        // alone does not do. accept then fails, serve returns and the join can finish.
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/setup"; }

private:
    void serve() const {
        for (;;) {
            int client = accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            // The request is read once and not parsed: any path gets the same body.
            std::array<char, 4096> request{};
            (void)recv(client, request.data(), request.size(), 0);
            std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body_size) +
                               "\r\nConnection: close\r\n\r\n";
            // With MSG_NOSIGNAL, a client that hangs up early makes send fail instead of raising
            // SIGPIPE, which would end the whole benchmark.
            bool ok = send(client, head.data(), head.size(), MSG_NOSIGNAL) > 0;
            for (std::size_t sent = 0; ok && sent < body_size; sent += pattern().size()) {
                // A short or failed send ends this body and closes the connection, and the loop
                // goes on to the next client.
                ok = send(client, pattern().data(), pattern().size(), MSG_NOSIGNAL) ==
                     static_cast<ssize_t>(pattern().size());
            }
            close(client);
        }
    }
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Linux reports ru_maxrss in KiB, hence the division. It is the peak of the process so far, so it
// does not fall when memory is given back.
double max_rss_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::filesystem::path bench_folder() {
    const char* folder = std::getenv("TALVEX_BENCH_FOLDER");
    if (folder != nullptr) return folder;
    return std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
}

void BM_RawSha256(benchmark::State& state) {
    for (auto _ : state) {
        double seconds = 0;
        benchmark::DoNotOptimize(raw_sha256(&seconds));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body_size));
}
BENCHMARK(BM_RawSha256)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor set by loopback alone: the same transfer with the body dropped.
void BM_ReceiveOnly(benchmark::State& state) {
    // Accepts the response and ignores the bytes, so neither hashing nor writing enters the
    // measurement.
    struct Drop final : talvex::BodySink {
        bool on_response() override { return true; }
        bool on_piece(std::span<const char>) override { return true; }
    } drop;
    PatternServer server;
    for (auto _ : state) {
        auto agent = talvex::http_agent(std::nullopt);
        auto got = agent->get(server.url(), drop);
        if (!got) {
            state.SkipWithError(got.error().c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body_size));
}
BENCHMARK(BM_ReceiveOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DownloadInstaller(benchmark::State& state) {
    PatternServer server;
    double sha_seconds = 0;
    // The digest the download is checked against also supplies the first reference time, so
    // sha_seconds holds one sample more than there are rounds.
    talvex::Update update{"0.0.0-bench", server.url(), raw_sha256(&sha_seconds), body_size, ""};
    auto folder = bench_folder();
    // Taken after the pattern is built and hashed. Since the value is a peak, the growth reported
    // below is what the downloads add on top of that.
    double rss_before = max_rss_mib();
    double download_seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto path = talvex::download_installer(update, folder);
        // The download is timed by hand because the loop also holds the file removal and a
        // reference digest, which the benchmark's own time includes.
        download_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!path) {
            state.SkipWithError(path.error().c_str());
            break;
        }
        std::filesystem::remove(*path);
        // The next round's reference, side by side with this one.
        double seconds = 0;
        raw_sha256(&seconds);
        sha_seconds += seconds;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body_size));
    auto rounds = static_cast<double>(state.iterations());
    // Mean digest time over mean download time. With five rounds, sha_seconds is divided by 6 and
    // download_seconds by 5; means of 0.40 s and 0.50 s give 0.8, exactly the target.
    state.counters["vs_raw_sha256"] = (sha_seconds / (rounds + 1)) / (download_seconds / rounds);
    state.counters["max_rss_growth_MiB"] = max_rss_mib() - rss_before;
}
BENCHMARK(BM_DownloadInstaller)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

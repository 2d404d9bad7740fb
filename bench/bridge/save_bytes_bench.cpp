// save_bytes of a 64 MiB payload over the fake backend, from the page's call to the reply that
// follows the closed file. The dialog answers at once (its answer is queued).
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include "shell_on_fake.hpp"

namespace {

namespace fs = std::filesystem;

// Returns the padded base64 text of size random bytes. The generator's seed is fixed, so each run
// saves the same payload.
std::string base64_of_random_bytes(std::size_t size) {
    std::vector<unsigned char> data(size);
    std::mt19937_64 random(3);
    for (auto& b : data) {
        b = static_cast<unsigned char>(random());
    }
    // Four characters per started group of three bytes, plus the NUL that EVP_EncodeBlock appends.
    // For 67,108,864 bytes that is 4 * 22,369,622 + 1 = 89,478,489.
    std::string text(4 * ((size + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(), static_cast<int>(size));
    text.resize(static_cast<std::size_t>(n));
    return text;
}

void BM_save_bytes_64MiB(benchmark::State& state) {
    const std::string base64 = base64_of_random_bytes(std::size_t{64} << 20);
    // The process id keeps two runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("talvex-save-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path chosen = dir / "payload.bin";
    talvex::testing::ShellOnFake shell;
    auto& fake = talvex::testing::ShellOnFake::fake();

    for (auto _ : state) {
        // Deleting the previous file and copying the long base64 text into the arguments are kept
        // out of the measured time.
        state.PauseTiming();
        fs::remove(chosen);
        nlohmann::json args{{"name", "payload.bin"}, {"base64", base64}};
        // One answer is queued per round, and before the call, because the save takes its path
        // from the dialog.
        fake.save_dialogs().queue_answer(chosen);
        state.ResumeTiming();

        auto reply = shell.invoke("main", "save_bytes", std::move(args)).wait(std::chrono::seconds(30));
        if (!reply || !reply->ok) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    // Counts the 64 MiB of decoded payload, not the longer base64 text.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (std::int64_t{64} << 20));
    fs::remove_all(dir);
}

// Wall-clock time, because this thread's CPU time would leave out the time it spends waiting for
// the reply.
BENCHMARK(BM_save_bytes_64MiB)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// Runs a libFuzzer entry point where libFuzzer cannot be linked: every corpus file once, then
// random mutations of them until the time is up. Flags as libFuzzer's: -max_total_time=N and
// -max_len=N; other flags are accepted and ignored; other arguments are corpus folders.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Input = std::vector<std::uint8_t>;

// The entry point's return value is dropped, so an input counts as failed only when it ends the
// process. An empty input passes size 0 with a data pointer that may be null.
void run(const Input& input) { LLVMFuzzerTestOneInput(input.data(), input.size()); }

// Reads the files directly inside each folder, without descending into subfolders, and keeps their
// bytes unchanged. A path that is not a directory is skipped, so a missing corpus folder does not
// stop the run.
std::vector<Input> read_corpus(const std::vector<std::filesystem::path>& folders) {
    std::vector<Input> corpus;
    for (const auto& folder : folders) {
        if (!std::filesystem::is_directory(folder)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    // mutate() indexes the corpus without testing for emptiness, so at least one entry must exist.
    // An empty input serves as the seed, and the insert step can grow it.
    if (corpus.empty()) corpus.emplace_back();
    return corpus;
}

// Copies one corpus entry and applies 1 to 8 random steps to the copy. The corpus itself stays as
// read, so mutants do not build on each other between calls.
Input mutate(const std::vector<Input>& corpus, std::mt19937_64& random, std::size_t max_len) {
    // Gives an index from 0 to n - 1. The test for 0 avoids a division by zero, but the 0 it
    // returns is no valid index into an empty container, hence the empty() checks below.
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random() % n); };
    Input input = corpus[pick(corpus.size())];
    for (std::size_t steps = 1 + pick(8); steps > 0; --steps) {
        switch (pick(6)) {
            case 0:  // flip a bit
                if (!input.empty()) input[pick(input.size())] ^= static_cast<std::uint8_t>(1U << pick(8));
                break;
            case 1:  // set a byte to an interesting value
                if (!input.empty()) {
                    static constexpr std::uint8_t interesting[] = {0, 1, 0x7f, 0x80, 0xff, '%', '/', '\\', '.', ':',
                                                                   '@', '[', ']', '"', '{', '}', '#', '?'};
                    input[pick(input.size())] = interesting[pick(std::size(interesting))];
                }
                break;
            case 2:  // insert random bytes
                // The position may equal the size, which appends. This insert overload repeats a
                // single random value 1 to 4 times.
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(pick(input.size() + 1)), 1 + pick(4),
                             static_cast<std::uint8_t>(random()));
                break;
            case 3:  // erase a run
                if (!input.empty()) {
                    auto at = pick(input.size());
                    // Keeps the run inside the input: with 10 bytes and at = 7, n is 1 to 3, so
                    // the end is at most 10.
                    auto n = 1 + pick(input.size() - at);
                    input.erase(input.begin() + static_cast<std::ptrdiff_t>(at),
                                input.begin() + static_cast<std::ptrdiff_t>(at + n));
                }
                break;
            case 4: {  // splice in a piece of another input
                const Input& other = corpus[pick(corpus.size())];
                if (!other.empty()) {
                    auto from = pick(other.size());
                    auto n = 1 + pick(other.size() - from);
                    input.insert(input.begin() + static_cast<std::ptrdiff_t>(pick(input.size() + 1)),
                                 other.begin() + static_cast<std::ptrdiff_t>(from),
                                 other.begin() + static_cast<std::ptrdiff_t>(from + n));
                }
                break;
            }
            default:  // duplicate a run
                if (!input.empty()) {
                    auto at = pick(input.size());
                    // The tail is copied first because a vector must not be given a range of its
                    // own elements to insert.
                    Input run_of(input.begin() + static_cast<std::ptrdiff_t>(at), input.end());
                    input.insert(input.end(), run_of.begin(), run_of.end());
                }
                break;
        }
    }
    // The limit is applied once, after all steps, so the input may be longer in between.
    if (input.size() > max_len) input.resize(max_len);
    return input;
}

}  // namespace

int main(int argc, char** argv) {
    long seconds = 10;
    std::size_t max_len = 4096;
    std::vector<std::filesystem::path> folders;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.starts_with("-max_total_time=")) {
            // 16 is the length of "-max_total_time=", as 9 below is that of "-max_len="; both must
            // follow the flag's text. A value without digits reads as 0.
            seconds = std::strtol(argv[i] + 16, nullptr, 10);
        } else if (arg.starts_with("-max_len=")) {
            max_len = std::strtoul(argv[i] + 9, nullptr, 10);
        } else if (!arg.starts_with("-")) {
            folders.emplace_back(arg);
        }
    }
    auto corpus = read_corpus(folders);
    // Corpus files run at their full length; max_len limits only the mutants.
    for (const auto& input : corpus) run(input);

    std::mt19937_64 random(std::random_device{}());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::uint64_t runs = corpus.size();
    while (std::chrono::steady_clock::now() < deadline) {
        // The clock is read once per 256 inputs to keep its cost low, so a run can pass the
        // deadline by up to one batch.
        for (int batch = 0; batch < 256; ++batch, ++runs) run(mutate(corpus, random, max_len));
    }
    std::printf("fuzz driver: %llu inputs, no crash\n", static_cast<unsigned long long>(runs));
    return 0;
}

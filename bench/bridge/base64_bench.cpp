// decode_base64 against OpenSSL's EVP_DecodeBlock on the same 64 MiB text, side by side.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include "bridge/base64.hpp"

namespace {

// A multiple of 4, so the encoded data carries no padding: 67,108,864 characters stand for
// 50,331,648 bytes, which is also a multiple of 3. The outputs below, sized as text / 4 * 3,
// therefore fit exactly.
constexpr std::size_t text_size = 64U << 20;

// The function-local static is built on the first call and shared by the benchmarks that follow.
// They call this before their loops, so making the text stays out of the measured time.
const std::string& input() {
    static const std::string text = [] {
        std::vector<std::uint8_t> data(text_size / 4 * 3);
        // A fixed seed gives the same text in every run, so results can be compared.
        std::mt19937_64 random(1);
        for (auto& b : data) {
            b = static_cast<std::uint8_t>(random());
        }
        // EVP_EncodeBlock writes a terminating NUL after the text, hence the extra character. Its
        // return value leaves that NUL out, and the resize below drops it again.
        std::string t(text_size + 1, '\0');
        const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(t.data()), data.data(),
                                      static_cast<int>(data.size()));
        t.resize(static_cast<std::size_t>(n));
        return t;
    }();
    return text;
}

void BM_decode_base64(benchmark::State& state) {
    const std::string& text = input();
    for (auto _ : state) {
        auto bytes = talvex::decode_base64(text);
        benchmark::DoNotOptimize(bytes);
    }
    // The rate counts base64 characters read, not bytes produced. The four benchmarks use the same
    // measure, so their rates compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Same work as decode_base64: a fresh output of three quarters of the text each time.
void BM_EVP_DecodeBlock(benchmark::State& state) {
    const std::string& text = input();
    for (auto _ : state) {
        // Constructing the vector zero-fills 48 MiB inside the timed loop, so this figure includes
        // that fill and the first touch of the pages.
        std::vector<unsigned char> out(text.size() / 4 * 3);
        const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                      static_cast<int>(text.size()));
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// EVP with the same allocation as decode_base64 (no zero fill, huge pages): the decoding alone differs.
void BM_EVP_DecodeBlock_payload_buffer(benchmark::State& state) {
    const std::string& text = input();
    for (auto _ : state) {
        talvex::Bytes out;
        out.resize(text.size() / 4 * 3);
        const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                      static_cast<int>(text.size()));
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// EVP into one output reused across runs: no allocation and no page faults at all.
void BM_EVP_DecodeBlock_reused_output(benchmark::State& state) {
    const std::string& text = input();
    // The zero fill here touches the pages before timing starts.
    std::vector<unsigned char> out(text.size() / 4 * 3);
    for (auto _ : state) {
        const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                      static_cast<int>(text.size()));
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_decode_base64)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EVP_DecodeBlock)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EVP_DecodeBlock_payload_buffer)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EVP_DecodeBlock_reused_output)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();

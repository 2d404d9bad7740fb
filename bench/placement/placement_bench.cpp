// Loading and saving a window.json that holds 8 arrangements, file I/O included (target: the
// pair under 1 ms).

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "framework/process.hpp"
#include "placement/placement_file.hpp"

// The benchmark's stand-in for the backend's standard error.
void fw::process::write_stderr_line(std::string_view line) { std::cerr << line << '\n'; }

namespace {

namespace fs = std::filesystem;

// Builds an arrangement key for two monitors. The second monitor's number and top edge depend on
// i, so the eight keys differ: key(3) ends in \\.\DISPLAY5=1920x1080@-1920,30*125.
std::string key(int i) {
    return "\\\\.\\DISPLAY1=2560x1440@0,0*100|\\\\.\\DISPLAY" + std::to_string(i + 2) + "=1920x1080@-1920," +
           std::to_string(i * 10) + "*125";
}

void BM_LoadAndSaveEightArrangements(benchmark::State& state) {
    // mkdtemp replaces the six X characters in place, so the template has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "placement-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path folder = pattern;
    const fs::path path = folder / "com.talvex.terminal" / "window.json";
    // Fills the file before timing, so that the first measured load already reads eight
    // arrangements.
    for (int i = 0; i < 8; ++i) {
        talvex::save_placement(path, key(i), {.x = -1920 + i, .y = 200, .width = 1440, .height = 900, .maximized = false});
    }
    int next = 0;
    for (auto _ : state) {
        const talvex::Saved saved = talvex::load_placement(path);
        benchmark::DoNotOptimize(saved);
        talvex::save_placement(path, key(next), {.x = next, .y = 90, .width = 1440, .height = 900, .maximized = true});
        // Cycles through 0 to 7 and back to 0, so each save updates a key that is already present
        // and the file keeps its size.
        next = (next + 1) % 8;
    }
    // Checked after the loop, outside the timing: a save that dropped other arrangements would
    // make the measured work smaller and the figure meaningless.
    if (talvex::load_placement(path).arrangements.size() != 8) state.SkipWithError("the file lost arrangements");
    fs::remove_all(folder);
}
BENCHMARK(BM_LoadAndSaveEightArrangements)->Unit(benchmark::kMicrosecond);

// Measures parsing alone. The text is produced once before the loop, and no file is read.
void BM_ReadWindowJsonText(benchmark::State& state) {
    talvex::Saved saved;
    for (int i = 0; i < 8; ++i) {
        saved.arrangements[key(i)] = {.x = i, .y = 90, .width = 1440, .height = 900, .maximized = false};
        // The keys go into order as well as into the map, so the text is made from a value whose
        // two parts agree.
        saved.order.push_back(key(i));
    }
    const std::string text = talvex::window_json_text(saved);
    for (auto _ : state) benchmark::DoNotOptimize(talvex::read_window_json(text));
}
BENCHMARK(BM_ReadWindowJsonText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

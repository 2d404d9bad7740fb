#pragma once

// The fake's process-level seams: fw::process and fw::icon_source as tests drive them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/error.hpp"
#include "framework/icon_source.hpp"

namespace fw::fake {

// What fw::process::exit throws instead of ending the test process.
struct ProcessExit {
    int code = 0;
};

// Every line written through fw::process::write_stderr_line (also copied to the real stderr).
[[nodiscard]] std::vector<std::string> stderr_lines();

struct SpawnedThread {
    std::string name;
    std::size_t stack_size = 0;
};
// Every thread started through fw::process::spawn_thread, failed starts included.
[[nodiscard]] std::vector<SpawnedThread> spawned_threads();
// The next spawn_thread fails with this error instead of starting a thread.
void fail_next_spawn_thread(Error error = {11, "Resource temporarily unavailable (os error 11)"});

// The executable's icon as load_executable_icon gives it.
struct IconImage {
    bool has_colour_bitmap = true;
    Result<std::vector<std::uint8_t>> colour = std::vector<std::uint8_t>{};  // BGRA, top row first
    Result<std::vector<std::uint8_t>> mask = std::vector<std::uint8_t>{};
};
struct IconLoad {
    std::uint32_t resource_id = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};
// Default metrics 32 x 32; default icon: none (the load fails).
void set_icon_metrics(icon_source::IconMetrics metrics);
void set_executable_icon(Result<IconImage> icon);
[[nodiscard]] std::vector<IconLoad> icon_loads();

// Back to the defaults: no lines, no threads, no failure, no icon.
void reset_process();
void reset_icon();

}  // namespace fw::fake

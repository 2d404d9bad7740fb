#pragma once

#include <chrono>
#include <cstdint>

namespace talvex {

// Tells when a transfer has received nothing for longer than a limit, so that any single read
// is bounded without bounding the whole transfer. Times are passed in by the caller.
class ReadWatchdog {
public:
    using Clock = std::chrono::steady_clock;

    ReadWatchdog(Clock::duration limit, Clock::time_point start) : limit_(limit), last_progress_(start) {}

    // `received` is the count of bytes received so far; true once it has not grown for longer
    // than the limit.
    bool stalled(std::uint64_t received, Clock::time_point now);

private:
    Clock::duration limit_;
    Clock::time_point last_progress_;
    std::uint64_t received_ = 0;
};

}  // namespace talvex

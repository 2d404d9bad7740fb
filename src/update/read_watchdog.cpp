#include "update/read_watchdog.hpp"

namespace talvex {

bool ReadWatchdog::stalled(std::uint64_t received, Clock::time_point now) {
    if (received != received_) {
        received_ = received;
        last_progress_ = now;
        return false;
    }
    return now - last_progress_ > limit_;
}

}  // namespace talvex

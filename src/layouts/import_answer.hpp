#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace talvex {

// Its presence in the local data folder means the offer was answered; its content is never read.
inline constexpr std::string_view import_answer_file = "desktop-layouts.json";

enum class Answered { import, declined };

struct ImportAnswer {
    Answered answered = Answered::declined;
    std::uint64_t at = 0;  // whole seconds since 1970-01-01 UTC
};

// Whole seconds since 1970-01-01 UTC, rounded down; 0 for a moment before 1970.
std::uint64_t unix_seconds(std::chrono::system_clock::time_point moment);

// {"answered":"import"|"declined","at":<seconds>}, compact, no line feed.
std::string import_answer_json(const ImportAnswer& answer);

// Writes desktop-layouts.json into `folder` (made if missing), stamped with the current time.
// A failure is reported on standard error only.
void record_import_answer(const std::filesystem::path& folder, Answered answered);

}  // namespace talvex

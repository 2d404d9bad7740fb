#include "layouts/import_answer.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "framework/process.hpp"

namespace talvex {

namespace {

// The system's words followed by its number, as the line has always shown them.
std::string system_text(const std::error_code& error) {
    return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

// errno of the failed call; a stream may fail without setting it.
std::error_code last_error() { return {errno != 0 ? errno : EIO, std::generic_category()}; }

void report_not_saved(const std::error_code& error) {
    fw::process::write_stderr_line("shell: the layout import's answer was not saved: " + system_text(error));
}

// Creates or truncates the file in place and writes all of `text`.
std::error_code write_whole_file(const std::filesystem::path& path, const std::string& text) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return last_error();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes; a failing flush means the answer is not on disk.
    out.close();
    if (!out) return last_error();
    return {};
}

}  // namespace

std::uint64_t unix_seconds(std::chrono::system_clock::time_point moment) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(moment.time_since_epoch()).count();
    return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

std::string import_answer_json(const ImportAnswer& answer) {
    const std::string_view word = answer.answered == Answered::import ? "import" : "declined";
    return "{\"answered\":\"" + std::string(word) + "\",\"at\":" + std::to_string(answer.at) + "}";
}

void record_import_answer(const std::filesystem::path& folder, Answered answered) {
    const ImportAnswer answer{answered, unix_seconds(std::chrono::system_clock::now())};
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        report_not_saved(error);
        return;
    }
    if (auto failed = write_whole_file(folder / import_answer_file, import_answer_json(answer))) {
        report_not_saved(failed);
    }
}

}  // namespace talvex

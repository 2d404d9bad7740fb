#include "layouts/import_answer.hpp"

#include <system_error>

#include "files/whole_file.hpp"
#include "framework/process.hpp"

namespace talvex {

namespace {

void report_not_saved(const std::string& error) {
    fw::process::write_stderr_line("shell: the layout import's answer was not saved: " + error);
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
        report_not_saved(system_error_text(error));
        return;
    }
    if (auto written = write_whole_file(folder / import_answer_file, import_answer_json(answer)); !written) {
        report_not_saved(written.error());
    }
}

}  // namespace talvex

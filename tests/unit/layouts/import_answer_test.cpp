/*
 * Checks how the answer to the layout import question is timed, turned into JSON and saved in
 * desktop-layouts.json. unix_seconds() supplies the time, import_answer_json() the text, and
 * record_import_answer() writes it to a folder. A failed save shows only as a line on standard
 * error, so this code defines write_stderr_line() itself and collects the lines. The file tests
 * work in a folder of their own, made before and removed after each.
 */
#include "layouts/import_answer.hpp"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "framework/process.hpp"

namespace {
// Shared by all tests in this program, so a test that reads it has to start from an empty list.
std::vector<std::string> stderr_lines;
}  // namespace

// No backend is linked: the tests see the lines instead.
void fw::process::write_stderr_line(std::string_view line) { stderr_lines.emplace_back(line); }

namespace talvex {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using std::chrono::system_clock;

TEST(UnixSeconds, RoundsDownAndStopsAtZero) {
    const system_clock::time_point epoch{};
    EXPECT_EQ(unix_seconds(epoch), 0u);
    // 1999 ms is still second 1: the fraction is cut off, not rounded to the nearest.
    EXPECT_EQ(unix_seconds(epoch + std::chrono::milliseconds(1999)), 1u);
    EXPECT_EQ(unix_seconds(epoch + seconds(1'700'000'000)), 1'700'000'000u);
    // Rounding down gives -1 here, which would become a huge number in an unsigned result, so
    // times before the epoch become 0.
    EXPECT_EQ(unix_seconds(epoch - std::chrono::milliseconds(1)), 0u);
    EXPECT_EQ(unix_seconds(epoch - seconds(86'400 * 365)), 0u);
}

TEST(ImportAnswerJson, CompactInOrder) {
    EXPECT_EQ(import_answer_json({Answered::import, 1'700'000'000}), R"({"answered":"import","at":1700000000})");
    EXPECT_EQ(import_answer_json({Answered::declined, 0}), R"({"answered":"declined","at":0})");
}

class RecordImportAnswer : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes that run side by side out of each
        // other's folders.
        root_ = fs::temp_directory_path() /
                ("talvex-layouts-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run may have left a folder of the same name, since process ids are reused.
        fs::remove_all(root_);
        fs::create_directories(root_);
        stderr_lines.clear();
    }
    void TearDown() override { fs::remove_all(root_); }

    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path root_;
};

TEST_F(RecordImportAnswer, CreatesTheFolderAndWritesTheAnswer) {
    // Neither of the two levels exists yet, so the save has to create parents as well.
    const fs::path folder = root_ / "local" / "com.talvex.terminal";
    // The saved time comes from the real clock, so it is bracketed by readings before and after.
    // Both bounds are inclusive because all three may fall in the same second.
    const auto before = unix_seconds(system_clock::now());
    record_import_answer(folder, Answered::declined);
    EXPECT_TRUE(stderr_lines.empty());
    const auto after = unix_seconds(system_clock::now());

    const std::string text = read(folder / "desktop-layouts.json");
    const std::string prefix = R"({"answered":"declined","at":)";
    ASSERT_TRUE(text.starts_with(prefix)) << text;
    ASSERT_TRUE(text.ends_with("}")) << text;
    // Takes the digits between the prefix and the closing brace; the final - 1 drops the brace.
    const auto at = std::stoull(text.substr(prefix.size(), text.size() - prefix.size() - 1));
    EXPECT_GE(at, before);
    EXPECT_LE(at, after);
}

TEST_F(RecordImportAnswer, ReplacesEarlierContentInPlace) {
    const fs::path file = root_ / "desktop-layouts.json";
    // Longer than any answer, so a write that did not truncate would leave some x behind. The
    // temporary stream closes at the end of this statement, before the file is looked at.
    std::ofstream(file) << std::string(200, 'x');
    struct stat first {};
    ASSERT_EQ(::stat(file.c_str(), &first), 0);

    record_import_answer(root_, Answered::import);

    const std::string text = read(file);
    EXPECT_TRUE(text.starts_with(R"({"answered":"import","at":)")) << text;
    EXPECT_EQ(text.find('x'), std::string::npos);
    struct stat second {};
    ASSERT_EQ(::stat(file.c_str(), &second), 0);
    // The same inode shows that the file was rewritten; writing a new file and renaming it over
    // the old one would change the number.
    EXPECT_EQ(first.st_ino, second.st_ino);
}

TEST_F(RecordImportAnswer, ReportsWhatTheSystemSays) {
    struct Case {
        const char* label;
        fs::path folder;
        std::string line;
    };
    // A path below a plain file makes folder creation fail with ENOTDIR, 20 on Linux.
    std::ofstream(root_ / "plain-file") << "x";
    // A folder in the answer's place makes opening for writing fail with EISDIR, 21 on Linux.
    fs::create_directories(root_ / "taken" / "desktop-layouts.json");
    const std::vector<Case> cases = {
        {"folder under a file", root_ / "plain-file" / "app",
         "shell: the layout import's answer was not saved: Not a directory (os error 20)"},
        {"answer name taken by a folder", root_ / "taken",
         "shell: the layout import's answer was not saved: Is a directory (os error 21)"},
    };
    for (const Case& c : cases) {
        stderr_lines.clear();
        record_import_answer(c.folder, Answered::declined);
        EXPECT_EQ(stderr_lines, std::vector<std::string>{c.line}) << c.label;
    }
    // The failed save must not remove what stood in its way.
    EXPECT_TRUE(fs::is_directory(root_ / "taken" / "desktop-layouts.json"));
}

}  // namespace
}  // namespace talvex

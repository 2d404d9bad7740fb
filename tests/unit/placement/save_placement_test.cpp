/*
 * Checks save_placement and load_placement against real files in a temporary folder made for each
 * test. A save reads the old window.json, updates its arrangements and their order, writes the
 * result to a partial file and renames that over window.json. Two functions are replaced for the
 * whole program: write_stderr_line collects the reported errors, and rename can kill the process,
 * which lets a forked child die between the write and the rename. Expected contents are built as
 * Saved values and compared as text through window_json_text.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "framework/process.hpp"
#include "placement/placement_file.hpp"

namespace {

// Filled by the replacement below and cleared in SetUp, so a test sees only its own lines; an
// empty list means the save reported nothing.
std::vector<std::string> stderr_lines;

// Set in a forked child: the process dies at the rename, after the partial file was written.
bool kill_at_rename = false;

}  // namespace

// This test's stand-in for the backend's standard error.
void fw::process::write_stderr_line(std::string_view line) { stderr_lines.emplace_back(line); }

// Interposes the C library's rename, which std::filesystem::rename calls.
extern "C" int rename(const char* from, const char* to) noexcept {
    // SIGKILL cannot be caught, so no destructor or cleanup runs and the files stay exactly as
    // they were at this moment.
    if (kill_at_rename) ::raise(SIGKILL);
    using Rename = int (*)(const char*, const char*);
    // RTLD_NEXT finds the definition that follows this one in the search order, which is the C
    // library's. A plain call to rename here would call this function again without end.
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}

namespace talvex {

void PrintTo(const Saved& saved, std::ostream* os) { *os << window_json_text(saved); }

namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened gives an empty string, so a comparison with expected
// text still fails.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& text) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// Placements made here differ in x alone, so x shows which save or which starting entry a
// placement came from.
Placement at(std::int32_t x) { return {.x = x, .y = 10, .width = 800, .height = 600, .maximized = false}; }

class SavePlacement : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the X characters, so it needs a writable buffer, and
        // pattern holds the created path afterwards.
        std::string pattern = (fs::temp_directory_path() / "placement-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Only root_ exists at this point. The folders below it are left for the save to create,
        // or for a test to block.
        folder_ = root_ / "local" / "com.talvex.terminal";
        path_ = folder_ / "window.json";
        stderr_lines.clear();
    }
    void TearDown() override { fs::remove_all(root_); }

    // Saves each key in turn, starting with no file.
    void save_keys(int first, int last) {
        for (int i = first; i <= last; ++i) save_placement(path_, "k" + std::to_string(i), at(i));
    }

    fs::path root_;
    fs::path folder_;
    fs::path path_;
};

TEST_F(SavePlacement, PathsAreWindowJsonAndItsPartial) {
    // The partial file lies in the same folder as its target, which keeps the rename within one
    // file system.
    EXPECT_EQ(partial_path(path_), folder_ / "window.json.partial");
}

TEST_F(SavePlacement, LoadingWithoutAFileGivesTheEmptySaved) {
    EXPECT_EQ(load_placement(path_), Saved{});
    EXPECT_EQ(load_placement(root_), Saved{});  // a folder cannot be read as a file
}

TEST_F(SavePlacement, FirstSaveCreatesTheFolderAndTheFile) {
    save_placement(path_, "K", {.x = 240, .y = 90, .width = 1440, .height = 900, .maximized = false});
    EXPECT_TRUE(stderr_lines.empty());
    EXPECT_EQ(read_file(path_), window_json_text(Saved{
                                    .arrangements = {{"K", {.x = 240, .y = 90, .width = 1440, .height = 900}}},
                                    .order = {"K"}}));
    // A finished save leaves no partial file, because the rename moved it into place.
    EXPECT_FALSE(fs::exists(partial_path(path_)));
}

// The starting file, the key saved with at(99), and the full state expected afterwards. The order
// runs from the least to the most recently saved key.
struct SequenceCase {
    const char* name;
    std::string before;  // window.json before the save; empty: no file
    std::string key;
    Saved after;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter through WithParamInterface because SavePlacement is already a test class;
// TestWithParam would bring in a second testing::Test base.
class SaveSequence : public SavePlacement, public testing::WithParamInterface<SequenceCase> {};

TEST_P(SaveSequence, UpdatesTheFileAsTheStepsSay) {
    const SequenceCase& c = GetParam();
    fs::create_directories(folder_);
    if (!c.before.empty()) write_file(path_, c.before);
    save_placement(path_, c.key, at(99));
    EXPECT_TRUE(stderr_lines.empty());
    EXPECT_EQ(read_file(path_), window_json_text(c.after));
}

// The i-th key gets at(i), so the second key has x = 1. The order is passed separately so that it
// can disagree with the keys.
std::string file_with(const std::vector<std::string>& keys, const std::vector<std::string>& order) {
    Saved saved;
    for (std::size_t i = 0; i < keys.size(); ++i) saved.arrangements[keys[i]] = at(static_cast<std::int32_t>(i));
    saved.order = order;
    return window_json_text(saved);
}

// The saved key is removed wherever it stands in the order, the front is cut until seven are left,
// and the key goes at the end. Saving c into a to j leaves a, b, d to j, then d to j, then d to j
// and c. Arrangements survive only if the order names them, but a name dropped from the front
// takes its arrangement along: with d, 1 to 6, d the first d goes, and the second stays in the
// order with nothing behind it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveSequence,
    testing::Values(
        SequenceCase{"same_key_moves_to_the_end", file_with({"a", "b"}, {"a", "b"}), "a",
                     Saved{.arrangements = {{"a", at(99)}, {"b", at(1)}}, .order = {"b", "a"}}},
        SequenceCase{"ninth_key_drops_the_first", file_with({"1", "2", "3", "4", "5", "6", "7", "8"},
                                                            {"1", "2", "3", "4", "5", "6", "7", "8"}),
                     "9",
                     Saved{.arrangements = {{"2", at(1)}, {"3", at(2)}, {"4", at(3)}, {"5", at(4)}, {"6", at(5)},
                                            {"7", at(6)}, {"8", at(7)}, {"9", at(99)}},
                           .order = {"2", "3", "4", "5", "6", "7", "8", "9"}}},
        SequenceCase{"overlong_order_cut_to_its_last_seven_and_the_key",
                     file_with({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"},
                               {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}),
                     "c",
                     Saved{.arrangements = {{"c", at(99)}, {"e", at(4)}, {"f", at(5)}, {"g", at(6)}, {"h", at(7)},
                                            {"i", at(8)}, {"j", at(9)}, {"d", at(3)}},
                           .order = {"d", "e", "f", "g", "h", "i", "j", "c"}}},
        SequenceCase{"arrangement_missing_from_order_dropped_order_without_arrangement_kept",
                     file_with({"a", "lost"}, {"a", "ghost"}), "n",
                     Saved{.arrangements = {{"a", at(0)}, {"n", at(99)}}, .order = {"a", "ghost", "n"}}},
        SequenceCase{"key_twice_in_order_loses_its_arrangement_with_the_first",
                     file_with({"d", "1", "2", "3", "4", "5", "6"}, {"d", "1", "2", "3", "4", "5", "6", "d"}), "n",
                     Saved{.arrangements = {{"1", at(1)}, {"2", at(2)}, {"3", at(3)}, {"4", at(4)}, {"5", at(5)},
                                            {"6", at(6)}, {"n", at(99)}},
                           .order = {"1", "2", "3", "4", "5", "6", "d", "n"}}},
        SequenceCase{"saved_key_twice_in_order_stands_once",
                     file_with({"a", "b"}, {"a", "b", "a"}), "a",
                     Saved{.arrangements = {{"a", at(99)}, {"b", at(1)}}, .order = {"b", "a"}}},
        SequenceCase{"unknown_members_dropped",
                     R"({"version": 2, "arrangements": {"a": {"x": 0, "y": 10, "width": 800, "height": 600,
                         "maximized": false, "dpi": 96}}, "order": ["a"], "extra": {}})",
                     "n", Saved{.arrangements = {{"a", at(0)}, {"n", at(99)}}, .order = {"a", "n"}}},
        SequenceCase{"malformed_file_replaced", "{\"arrangements\": {}, \"order\": []} trailing", "n",
                     Saved{.arrangements = {{"n", at(99)}}, .order = {"n"}}},
        SequenceCase{"array_form_read_and_rewritten_as_object",
                     R"([{"a": [0, 10, 800, 600, false]}, ["a"]])", "n",
                     Saved{.arrangements = {{"a", at(0)}, {"n", at(99)}}, .order = {"a", "n"}}}));

TEST_F(SavePlacement, NeverKeepsMoreThanEightArrangements) {
    // Twenty saves with room for eight leave k13 to k20.
    save_keys(1, 20);
    const Saved saved = load_placement(path_);
    EXPECT_EQ(saved.order, (std::vector<std::string>{"k13", "k14", "k15", "k16", "k17", "k18", "k19", "k20"}));
    EXPECT_EQ(saved.arrangements.size(), 8U);
    EXPECT_EQ(saved.arrangements.at("k20"), at(20));
    const std::string text = read_file(path_);
    // The text ends with the closing brace; no newline follows.
    EXPECT_EQ(text.back(), '}');
}

TEST_F(SavePlacement, FolderThatCannotBeCreatedIsReported) {
    // A plain file named local makes it impossible to create a folder beneath it, whatever rights
    // the test runs with.
    write_file(root_ / "local", "a file where the folder should be");
    save_placement(path_, "K", at(1));
    EXPECT_EQ(stderr_lines, std::vector<std::string>{"shell: window place not saved: Not a directory (os error 20)"});
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(SavePlacement, PartialFileThatCannotBeWrittenIsReportedAndLeavesTheFile) {
    save_keys(1, 1);
    const std::string before = read_file(path_);
    // A folder in the partial file's place makes opening it for writing fail. The save must give
    // up there, before it touches window.json.
    fs::create_directory(partial_path(path_));
    save_placement(path_, "K", at(2));
    EXPECT_EQ(stderr_lines, std::vector<std::string>{"shell: window place not saved: Is a directory (os error 21)"});
    EXPECT_EQ(read_file(path_), before);
}

TEST_F(SavePlacement, FailedRenameIsReportedAndLeavesThePartialFile) {
    // A folder with something in it cannot be replaced by renaming a file over it. It cannot be
    // read as a file either, so the save starts from an empty Saved and the partial file holds K
    // alone.
    fs::create_directories(path_ / "blocker");
    save_placement(path_, "K", at(2));
    // Just one line is expected, and only its beginning is checked, not the system's reason.
    ASSERT_EQ(stderr_lines.size(), 1U);
    EXPECT_TRUE(stderr_lines[0].starts_with("shell: window place not saved: ")) << stderr_lines[0];
    EXPECT_TRUE(fs::is_directory(path_ / "blocker"));
    EXPECT_EQ(read_file(partial_path(path_)),
              window_json_text(Saved{.arrangements = {{"K", at(2)}}, .order = {"K"}}));
}

// A process killed during a save leaves window.json whole: the old text until the rename,
// the new one after it.
TEST_F(SavePlacement, KilledAfterThePartialWriteLeavesTheOldFile) {
    save_keys(1, 1);
    const std::string before = read_file(path_);
    // The child gets its own copy of memory, so the flag it sets does not affect renames in this
    // process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        kill_at_rename = true;
        save_placement(path_, "k2", at(2));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Also proves that the save really goes through the replaced rename; otherwise the child would
    // finish and exit with 0.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was not stopped at the rename";

    EXPECT_EQ(read_file(path_), before);
    const Saved after{.arrangements = {{"k1", at(1)}, {"k2", at(2)}}, .order = {"k1", "k2"}};
    // The new text is already complete in the partial file, so the rename was the only step left.
    EXPECT_EQ(read_file(partial_path(path_)), window_json_text(after));

    // The next save truncates the leftover partial file and completes.
    save_placement(path_, "k2", at(2));
    EXPECT_EQ(read_file(path_), window_json_text(after));
    EXPECT_FALSE(fs::exists(partial_path(path_)));
}

}  // namespace
}  // namespace talvex

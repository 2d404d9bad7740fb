/*
 * Checks writing a whole file against the real file system, in a folder of its own for each test.
 * A successful write answers with the file's last component as text fit to show, and a failed one
 * with a message that carries the system's error text and number. The tests read the file back
 * independently, so the answer and the bytes on disk are checked apart.
 */
#include <cerrno>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "bridge/write_file.hpp"
#include "files/whole_file.hpp"

namespace {

namespace fs = std::filesystem;

class WriteFile : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart. Clearing the folder
        // first removes what an earlier process with the same id may have left.
        dir_ = fs::temp_directory_path() / ("talvex-write-file-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static talvex::WriteOutcome write(const fs::path& p, std::string_view text) {
        return talvex::write_file(p, std::as_bytes(std::span(text)));
    }

    fs::path dir_;
};

TEST_F(WriteFile, WritesExactlyTheBytesAndAnswersTheLastComponent) {
    // All three texts go to the same path, so the empty one must also truncate the file before it.
    // The explicit length carries the zero byte into the last text.
    for (const std::string& text : {std::string("a\n"), std::string(), std::string("\xEF\xBB\xBFx\r\n\0y", 7)}) {
        const auto outcome = write(dir_ / "q1.csv", text);
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(*outcome, std::optional<std::string>("q1.csv"));
        EXPECT_EQ(read(dir_ / "q1.csv"), text);
    }
}

TEST_F(WriteFile, EmptiesALongerFileItReplaces) {
    ASSERT_TRUE(write(dir_ / "x.txt", "a much longer old content").has_value());
    ASSERT_TRUE(write(dir_ / "x.txt", "new").has_value());
    EXPECT_EQ(read(dir_ / "x.txt"), "new");
}

TEST_F(WriteFile, AnswersAMalformedNameWithReplacementCharacters) {
    // The byte FF is never valid UTF-8. The file is still written, and only the answered name is
    // altered.
    const auto outcome = write(dir_ / "a\xFF.txt", "x");
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, std::optional<std::string>("a\uFFFD.txt"));
}

TEST_F(WriteFile, ARefusedWriteAnswersTheSystemsText) {
    EXPECT_EQ(write(dir_ / "missing" / "x.txt", "x"), talvex::WriteOutcome(std::unexpect,
              "not saved: No such file or directory (os error 2)"));
    EXPECT_EQ(write(dir_, "x"), talvex::WriteOutcome(std::unexpect, "not saved: Is a directory (os error 21)"));
    // A failed write must not create the missing parent folder.
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST(OsErrorText, HasTheSystemsMessageAndNumber) {
    EXPECT_EQ(talvex::system_error_text(EACCES), "Permission denied (os error 13)");
}

}  // namespace

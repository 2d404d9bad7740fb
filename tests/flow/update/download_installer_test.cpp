/*
 * Runs download_installer against a local server and checks the returned path, the file's bytes
 * and the exact error text. Each test takes an offer from update(), alters the fields it is about
 * and downloads into the fixture's folder. The server path picks the behaviour: plain files,
 * redirects, error statuses, short bodies or pauses. A body that fails a check leaves no file
 * behind, while a request that fails before any body arrives leaves an earlier file untouched.
 */
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "local_server.hpp"
#include "update/download_installer.hpp"

namespace talvex {
namespace {

using test::LocalServer;
namespace fs = std::filesystem;

const std::string size_text = "download incomplete (size mismatch) - update aborted";
const std::string digest_text = "download corrupted (sha256 mismatch) - update aborted";

// A file that cannot be opened reads as an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class DownloadInstaller : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates parallel runs, and TearDown empties the place for the next test
        // in this process.
        folder = fs::temp_directory_path() / ("talvex-dl-" + std::to_string(getpid()));
        fs::create_directories(folder);
        server.put("setup", body);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The digest is that of the whole body, whatever the address serves, so an address that
    // delivers other bytes fails the check. An empty size stands for an offer that states none.
    [[nodiscard]] Update update(std::string url, std::optional<std::uint64_t> size) const {
        return Update{"0.249.0", std::move(url), test::sha256_hex(body), size, ""};
    }
    [[nodiscard]] fs::path target() const { return folder / "TalvexTerminalSetup-0.249.0.exe"; }

    LocalServer server;
    fs::path folder;
    // 300008 bytes, with an ending unlike the rest, so a lost or misplaced tail changes the
    // content.
    std::string body = std::string(300000, 'i') + "nstaller";
};

TEST_F(DownloadInstaller, WritesTheVerifiedFileUnderItsName) {
    for (auto size : {std::optional<std::uint64_t>(body.size()), std::optional<std::uint64_t>()}) {
        auto path = download_installer(update(server.https("/files/setup"), size), folder);
        ASSERT_TRUE(path) << path.error();
        EXPECT_EQ(*path, target());
        EXPECT_EQ(read_file(*path), body);
        // Removed so that the second round, without a size, has to write the file itself.
        fs::remove(*path);
    }
}

TEST_F(DownloadInstaller, KeepsAVersionsLowercaseVInTheName) {
    auto offered = update(server.https("/files/setup"), std::nullopt);
    offered.version = "v0.249.0";
    auto path = download_installer(offered, folder);
    ASSERT_TRUE(path) << path.error();
    EXPECT_EQ(path->filename(), "TalvexTerminalSetup-v0.249.0.exe");
}

// The earlier file has 600016 bytes. Without truncation its second half would remain after the
// 300008 new ones.
TEST_F(DownloadInstaller, TruncatesAnEarlierFile) {
    { std::ofstream(target()) << std::string(body.size() * 2, 'x'); }
    auto path = download_installer(update(server.https("/files/setup"), body.size()), folder);
    ASSERT_TRUE(path) << path.error();
    EXPECT_EQ(read_file(*path), body);
}

TEST_F(DownloadInstaller, PlainHttpAndItsRedirectsAreAllowed) {
    // Three routes: plain http directly, https redirected down to http, and four redirects in a
    // row, the most that are followed.
    for (const auto& url : {server.http("/files/setup"), server.https("/to-http/files/setup"),
                            server.https("/redirect/4/files/setup")}) {
        auto path = download_installer(update(url, body.size()), folder);
        EXPECT_TRUE(path) << url << ": " << (path ? "" : path.error());
    }
}

TEST_F(DownloadInstaller, ChecksTheSizeBeforeTheDigest) {
    struct Case {
        const char* name;
        std::optional<std::uint64_t> size;
        std::string sha256;
        std::string failure;
    };
    const std::string wrong_digest(64, 'a');
    // A size of zero is compared like any other and not taken as missing. The last row has both
    // values wrong and expects the size message, which shows the order of the two checks.
    const Case cases[] = {
        {"size zero", 0u, test::sha256_hex(body), size_text},
        {"size one short", body.size() - 1, test::sha256_hex(body), size_text},
        {"right size, wrong digest", body.size(), wrong_digest, digest_text},
        {"no size, wrong digest", std::nullopt, wrong_digest, digest_text},
        {"both wrong", body.size() + 1, wrong_digest, size_text},
    };
    for (const auto& c : cases) {
        auto offered = update(server.https("/files/setup"), c.size);
        // Overrides the matching digest that update() filled in.
        offered.sha256 = c.sha256;
        auto path = download_installer(offered, folder);
        ASSERT_FALSE(path) << c.name;
        EXPECT_EQ(path.error(), c.failure) << c.name;
        EXPECT_FALSE(fs::exists(target())) << c.name;
    }
}

TEST_F(DownloadInstaller, ABodyCutShortLeavesNoFile) {
    // Announced longer than sent: a read failure.
    auto cut = download_installer(update(server.https("/short/setup"), std::nullopt), folder);
    ASSERT_FALSE(cut);
    EXPECT_TRUE(cut.error().starts_with("download failed: ")) << cut.error();
    EXPECT_FALSE(fs::exists(target()));

    // Ended by closing, without a length: caught by the size or the digest.
    server.put("half", body.substr(0, body.size() / 2));
    auto unsized = download_installer(update(server.https("/unsized/half"), body.size()), folder);
    ASSERT_FALSE(unsized);
    EXPECT_EQ(unsized.error(), size_text);
    unsized = download_installer(update(server.https("/unsized/half"), std::nullopt), folder);
    ASSERT_FALSE(unsized);
    EXPECT_EQ(unsized.error(), digest_text);
    EXPECT_FALSE(fs::exists(target()));
}

// The addresses fail in different ways: an error status, one redirect too many, a port nobody
// listens on, a scheme that is not accepted, and a host the certificate does not name. The target
// must not be opened or removed before a body arrives, or the earlier file would be lost.
TEST_F(DownloadInstaller, FailedRequestsCreateNoFile) {
    { std::ofstream(target()) << "from an earlier attempt"; }
    for (const auto& url : {server.https("/status/404"), server.https("/redirect/5/files/setup"),
                            std::string("https://127.0.0.1:1/setup"), std::string("ftp://127.0.0.1/setup"),
                            std::string("https://127.0.0.2/files/setup")}) {
        auto path = download_installer(update(url, body.size()), folder);
        ASSERT_FALSE(path) << url;
        EXPECT_TRUE(path.error().starts_with("download failed: ")) << path.error();
        // The prefix alone is not enough; a reason has to follow it.
        EXPECT_GT(path.error().size(), std::string("download failed: ").size()) << url;
        EXPECT_TRUE(fs::exists(target())) << url << ": nothing was created, so nothing is deleted";
    }
    auto not_found = download_installer(update(server.https("/status/404"), std::nullopt), folder);
    EXPECT_EQ(not_found.error(), "download failed: The requested URL returned error: 404");
}

TEST_F(DownloadInstaller, AFileThatCannotBeCreatedFails) {
    // The download does not create its folder, so a missing one surfaces as the system's error
    // text.
    auto path = download_installer(update(server.https("/files/setup"), body.size()), folder / "missing");
    ASSERT_FALSE(path);
    EXPECT_EQ(path.error(), "download failed: No such file or directory");
}

TEST_F(DownloadInstaller, APauseShorterThanTheReadLimitIsWaitedOut) {
    // The server pauses for two seconds during this request, and the download must not take that
    // for a dead connection.
    auto path = download_installer(update(server.https("/stall/2/setup"), body.size()), folder);
    EXPECT_TRUE(path) << path.error();
}

}  // namespace
}  // namespace talvex

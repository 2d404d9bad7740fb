/*
 * Plays the whole update from the offered manifest to the started installer: the question box, the
 * download, its checks, the start and the close request to the main window. install_update runs on
 * a thread of its own while the test's thread pumps the fake event loop. Answers to the boxes are
 * therefore queued before the run, in the order the boxes will appear. Afterwards the tests look
 * at the boxes shown, the temp folder, the started programs and the number of close requests.
 */
#include <atomic>
#include <fstream>
#include <iterator>
#include <ostream>
#include <thread>

#include <gtest/gtest.h>

#include "update/install_update.hpp"
#include "update/run_installer.hpp"
#include "update_app.hpp"

namespace talvex {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using fw::MessageBoxAnswer;

const std::string title = "Talvex Terminal: update";
const std::string closing =
    "Install now? The terminal closes, updates and reopens on its own - there is nothing further to click.";

// A missing file reads as an empty string, so comparing with the installer's bytes also proves
// that the file exists.
std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class InstallUpdate : public test::UpdateAppTest {
protected:
    void SetUp() override {
        // The base class goes first, since the server and the main window used below come from it.
        UpdateAppTest::SetUp();
        server->put("setup", installer);
        // Counts requests to close, which tells an orderly close from a window that is simply
        // destroyed.
        auto listening = main->on_window_event([this](const fw::WindowEvent& event) {
            if (std::holds_alternative<fw::CloseRequested>(event)) ++close_requests;
        });
        ASSERT_TRUE(listening);
        fake().run_until_idle();
    }

    // The update thread from start to end, the test's thread pumping the event loop meanwhile.
    void run_update_thread() {
        // Written by the update thread and read by the loop's condition on this one, hence atomic.
        std::atomic<bool> done = false;
        std::thread thread([this, &done] {
            install_update(*app, *main);
            done = true;
        });
        bool ended = fake().run_until([&] { return done.load(); }, 30s);
        if (!ended) fake().message_boxes().close();  // a box nobody answers would hold the join
        thread.join();
        // Checked only after the join: an assertion that returned earlier would destroy a joinable
        // thread, and that ends the whole process.
        ASSERT_TRUE(ended);
        // Lets the loop handle what the thread may have posted just before it ended, such as the
        // close request.
        fake().run_until_idle();
    }

    // The list keeps growing over several runs within one test.
    [[nodiscard]] std::vector<fw::MessageBoxSpec> boxes() { return fake().message_boxes().shown(); }
    [[nodiscard]] fs::path target(const std::string& version = "0.249.0") const {
        return temp / ("TalvexTerminalSetup-" + version + ".exe");
    }
    // The extra text is raw JSON that starts with a comma, since it continues the manifest's list
    // of members.
    [[nodiscard]] std::string offered(const std::string& extra = "", const std::string& version = "0.249.0",
                                      const std::string& path = "/files/setup") const {
        return manifest(version, server->https(path), test::sha256_hex(installer), extra);
    }

    std::string installer = "MZ" + std::string(200000, 'x');
    int close_requests = 0;
};

TEST_F(InstallUpdate, NothingNewerOrNothingReadableShowsNothing) {
    // 0.248.2 is the installed version. "v0.248.02" counts as equal to it, so the leading v and
    // the leading zero carry no weight in the comparison. The body with only a version is an
    // incomplete manifest and is dropped silently, like text that is not JSON.
    const std::string digest = test::sha256_hex(installer);
    for (const auto& body : {manifest("0.248.2", "https://x/setup", digest), manifest("0.248.1", "https://x/setup", digest),
                             manifest("v0.248.02", "https://x/setup", digest), std::string("{\"version\":\"0.249.0\"}"),
                             std::string("not json")}) {
        offer(body);
        run_update_thread();
        EXPECT_TRUE(boxes().empty()) << body;
    }
    // Destroys the server, so this case has to come last.
    server.reset();  // the update host unreachable
    run_update_thread();
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(close_requests, 0);
}

TEST_F(InstallUpdate, NoShowsNothingMoreAndDownloadsNothing) {
    // In the raw string the \n stays two characters until the JSON parser makes a line break of
    // it. The box shows the notes without their outer blanks but keeps that break.
    offer(offered(R"(,"notes":"  Faster start.\nFewer bugs.  ")"));
    fake().message_boxes().queue_answer(MessageBoxAnswer::no);
    run_update_thread();
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, title);
    EXPECT_EQ(shown[0].text, "Talvex Terminal 0.249.0 is available. You have 0.248.2.\n\nFaster start.\nFewer bugs.\n\n" + closing);
    EXPECT_EQ(shown[0].buttons, fw::MessageBoxButtons::yes_no);
    EXPECT_EQ(shown[0].icon, fw::MessageBoxIcon::information);
    EXPECT_EQ(shown[0].owner, *main->native_handle());
    EXPECT_TRUE(fs::is_empty(temp));
    EXPECT_TRUE(fake().started_programs().empty());
    EXPECT_EQ(close_requests, 0);

    // Nothing is remembered: the next start offers it again.
    fake().message_boxes().queue_answer(MessageBoxAnswer::failed);
    run_update_thread();
    EXPECT_EQ(boxes().size(), 2u);
    EXPECT_TRUE(fake().started_programs().empty());
}

TEST_F(InstallUpdate, AStartedInstallerClosesTheMainWindowThroughACloseRequest) {
    offer(offered());
    fake().message_boxes().queue_answer(MessageBoxAnswer::yes);
    run_update_thread();
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);  // no failure box
    EXPECT_EQ(shown[0].text, "Talvex Terminal 0.249.0 is available. You have 0.248.2.\n\n" + closing);  // empty notes
    auto started = fake().started_programs();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, target());
    EXPECT_EQ(started[0].args,
              (std::vector<std::string>{"/SILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/FORCECLOSEAPPLICATIONS"}));
    EXPECT_EQ(read_file(target()), installer);
    // The mask drops the special bits, leaving the ordinary ones to equal read, write and execute
    // for the owner and nothing for others.
    EXPECT_EQ(fs::status(target()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(close_requests, 1);
}

TEST_F(InstallUpdate, AVersionsLowercaseVStaysInTheBoxAndTheFileName) {
    // The blanks around the version are trimmed before it is used, while the v is kept.
    offer(offered("", " v0.249.0 "));
    fake().message_boxes().queue_answer(MessageBoxAnswer::yes);
    run_update_thread();
    ASSERT_FALSE(boxes().empty());
    EXPECT_TRUE(boxes()[0].text.starts_with("Talvex Terminal v0.249.0 is available. You have 0.248.2.")) << boxes()[0].text;
    auto started = fake().started_programs();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, target("v0.249.0"));
}

// The digest comparison must ignore case. The earlier file is three times as long, so leftovers
// would show in the final comparison.
TEST_F(InstallUpdate, ACapitalDigestMatchesAndAnEarlierFileIsTruncated) {
    std::string capitals = test::sha256_hex(installer);
    // The cast to unsigned char is needed because toupper is undefined for negative values.
    for (char& c : capitals) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    offer(manifest("0.249.0", server->https("/files/setup"), capitals));
    { std::ofstream(target()) << std::string(installer.size() * 3, 'o'); }
    fake().message_boxes().queue_answer(MessageBoxAnswer::yes);
    run_update_thread();
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(fake().started_programs().size(), 1u);
    EXPECT_EQ(read_file(target()), installer);
}

struct FailureCase {
    const char* name;
    const char* path;
    // False puts 64 times "b" in the manifest, a digest of the right length that does not match.
    bool right_digest;
    const char* extra;  // more manifest members; "%" stands for the installer's size
    const char* failure;
};

// GoogleTest finds this by its name and prints the case's name with it, instead of the bytes of
// the struct.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class InstallUpdateFailure : public InstallUpdate, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InstallUpdateFailure, ShowsOneBoxAndLeavesNoFile) {
    const auto& c = GetParam();
    std::string extra = c.extra;
    // The installer has 200002 bytes, so ",\"size\":%" becomes ",\"size\":200002".
    if (auto at = extra.find('%'); at != std::string::npos) extra.replace(at, 1, std::to_string(installer.size()));
    offer(manifest("0.249.0", server->https(c.path), c.right_digest ? test::sha256_hex(installer) : std::string(64, 'b'),
                   extra));
    // The first answer accepts the update and the second dismisses the failure box, so the order
    // matters.
    fake().message_boxes().queue_answer(MessageBoxAnswer::yes);
    fake().message_boxes().queue_answer(MessageBoxAnswer::ok);
    run_update_thread();
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, title);
    EXPECT_EQ(shown[1].text, std::string("0.249.0 was not installed: ") + c.failure);
    EXPECT_EQ(shown[1].buttons, fw::MessageBoxButtons::ok);
    EXPECT_EQ(shown[1].icon, fw::MessageBoxIcon::error);
    EXPECT_EQ(shown[1].owner, *main->native_handle());
    EXPECT_TRUE(fs::is_empty(temp));
    EXPECT_TRUE(fake().started_programs().empty());
    EXPECT_EQ(close_requests, 0);
    EXPECT_TRUE(fake().has_window("main"));
}

constexpr const char* size_mismatch = "download incomplete (size mismatch) - update aborted";
constexpr const char* digest_mismatch = "download corrupted (sha256 mismatch) - update aborted";

// SizeZero has the right digest and still fails, so a stated zero is compared and not skipped.
// BothWrong expects the size message, because the size is checked first. The names become part of
// the test names, where GoogleTest allows only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Failures, InstallUpdateFailure,
    ::testing::Values(
        FailureCase{"NotFound", "/status/404", true, "", "download failed: The requested URL returned error: 404"},
        FailureCase{"SizeZero", "/files/setup", true, ",\"size\":0", size_mismatch},
        FailureCase{"RightSizeWrongDigest", "/files/setup", false, ",\"size\":%", digest_mismatch},
        FailureCase{"BothWrong", "/files/setup", false, ",\"size\":1", size_mismatch},
        FailureCase{"CutShort", "/short/setup", true, "",
                    "download failed: transfer closed with 100 bytes remaining to read"}),
    [](const ::testing::TestParamInfo<FailureCase>& case_info) { return std::string(case_info.param.name); });

TEST_F(InstallUpdate, AStartFailureKeepsTheFileAndTheWindowOpen) {
    offer(offered());
    // Only the code 5 reaches the box; the system's text is left out of it.
    fake().fail_start_program({5, "Access is denied."});
    fake().message_boxes().queue_answer(MessageBoxAnswer::yes);
    fake().message_boxes().queue_answer(MessageBoxAnswer::ok);
    run_update_thread();
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "0.249.0 was not installed: the installer did not start (ShellExecute 5)");
    // The file passed its checks, so unlike after a failed download it stays in place.
    EXPECT_EQ(read_file(target()), installer);
    EXPECT_EQ(close_requests, 0);
    EXPECT_TRUE(fake().has_window("main"));
}

TEST(InstallerSwitches, JoinWithOneBlank) {
    EXPECT_EQ(join_installer_switches(), "/SILENT /SUPPRESSMSGBOXES /NORESTART /FORCECLOSEAPPLICATIONS");
    // 7 + 17 + 10 + 23 characters for the switches plus three blanks make 60.
    EXPECT_EQ(join_installer_switches().size(), 60u);
}

}  // namespace
}  // namespace talvex

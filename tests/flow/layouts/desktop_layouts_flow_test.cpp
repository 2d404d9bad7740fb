/*
 * Follows the offer to import layouts kept in the registry, from the page's command to the reply
 * and the answer file. The desktop_layouts command scans two registry keys and asks in a yes/no
 * box: yes replies with the list, a refusal replies [] and is written to the file, and null means
 * that no offer was made. The desktop_layouts_imported command writes the file as well. Two things
 * silence later offers: the process-wide flag layouts_offered, set by a yes, and the presence of
 * the answer file. Tests fill the fake's folder and registry first, then start the application,
 * then call.
 */
#include "layouts/desktop_layouts.hpp"

#include <chrono>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "bridge/router.hpp"
#include "context/context.hpp"
#include "framework/app.hpp"
#include "framework/fake.hpp"

namespace talvex {
namespace {

namespace fs = std::filesystem;
namespace reg = fw::registry;
using fw::MessageBoxAnswer;

constexpr std::u16string_view workspaces_key = u"Software\\terminal\\terminal-client\\workspaces";
// The "manifest" value under this key is what the offer calls DESKTOP; values under the workspaces
// key go by their own names.
constexpr std::u16string_view layout_key = u"Software\\terminal\\terminal-client\\layout";
constexpr std::string_view page = "https://app.talvex.example/desk";

// Rounded down to whole seconds, so a stamp made later within the same second still compares as
// equal to a time taken before the call.
std::uint64_t now_seconds() {
    return static_cast<std::uint64_t>(
        std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

class DesktopLayoutsFlow : public ::testing::Test {
protected:
    // Also called by tests that run several rounds in a loop, so it must work on a fixture that
    // has been used before.
    void SetUp() override {
        app_.reset();
        fw::fake::reset();
        // The flag belongs to the process, not to the application, so a yes in an earlier test
        // would otherwise silence the offer in this one.
        layouts_offered.store(false);
        root_ = fs::temp_directory_path() /
                ("talvex-layouts-flow-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        // Named but not created, so a test can tell whether a command made it.
        folder_ = root_ / "com.talvex.terminal";
    }
    void TearDown() override {
        app_.reset();
        fw::fake::reset();
        fs::remove_all(root_);
    }

    fw::fake::FakePlatform& platform() { return fw::fake::platform(); }

    // Builds the application and its main window on the app host.
    void start() {
        auto builder = fw::Builder::default_builder();
        builder.invoke_handler(invoke_handler);
        auto built = builder.build(build_context(fw::AssetTable{}));
        ASSERT_TRUE(built.has_value());
        app_.emplace(built->handle());
        auto window = fw::WindowBuilder(*app_, "main", *fw::Url::parse(std::string(page))).build();
        ASSERT_TRUE(window.has_value());
        // Lets the work queued by building the window finish before the first command arrives.
        platform().run_until_idle();
    }

    void set_string(std::u16string_view key, std::u16string_view name, std::u16string_view text) {
        // The terminating zero is stored as part of the data, which is how Windows programs
        // normally write string values.
        platform().registry().set_value(key, name, reg::reg_sz, fw::fake::utf16_bytes(std::u16string(text) + u'\0'));
    }
    // Leaves one layout under each key, enough for an offer of two.
    void keep_trading_and_desktop() {
        set_string(workspaces_key, u"Trading", u"[\"w\"]");
        set_string(layout_key, u"manifest", u"[\"d\"]");
    }

    // Returns without waiting, for tests that act while a box is open.
    fw::fake::PendingReply call(const std::string& command) { return platform().invoke("main", command); }
    std::string reply(const std::string& command) {
        auto answer = call(command).wait();
        EXPECT_TRUE(answer.has_value()) << command;
        // The placeholder matches no expected reply, so the caller's comparison fails and the
        // empty optional is not read.
        if (!answer) return "<no reply>";
        EXPECT_TRUE(answer->ok) << answer->json;
        return answer->json;
    }
    void wait_for_box() {
        ASSERT_TRUE(platform().run_until([this] { return !platform().message_boxes().pending().empty(); }));
    }
    // Counts answered boxes too, so an unchanged number proves that no further box was opened.
    std::size_t boxes_shown() { return platform().message_boxes().shown().size(); }

    std::string answer_file() const {
        std::ifstream in(folder_ / "desktop-layouts.json", std::ios::binary);
        std::ostringstream text;
        // With no file to open, this leaves the text empty, which answered_at() then reports as a
        // mismatch.
        text << in.rdbuf();
        return text.str();
    }
    // The "at" of an answer file with this answer; fails the test if the text is not of that form.
    std::uint64_t answered_at(std::string_view answered) const {
        const std::string text = answer_file();
        const std::string prefix = "{\"answered\":\"" + std::string(answered) + "\",\"at\":";
        EXPECT_TRUE(text.starts_with(prefix) && text.ends_with("}")) << text;
        // Gives 0 on a mismatch instead of parsing; 0 also fails the callers' comparisons with the
        // current time.
        if (!text.starts_with(prefix) || !text.ends_with("}")) return 0;
        // Takes what lies between the prefix and the closing brace. For "import" the prefix has 26
        // characters, so a text of 37 leaves 37 - 26 - 1 = 10 digits.
        return std::stoull(text.substr(prefix.size(), text.size() - prefix.size() - 1));
    }

    fs::path root_;
    fs::path folder_;
    std::optional<fw::App> app_;
};

TEST_F(DesktopLayoutsFlow, YesRepliesTheListOnceAndWritesNothing) {
    platform().set_local_data_dir(root_);
    keep_trading_and_desktop();
    start();
    platform().message_boxes().queue_answer(MessageBoxAnswer::yes);

    // Workspaces come before the desktop layout, and each value is the registry's text as a JSON
    // string, not parsed into an array.
    EXPECT_EQ(reply("desktop_layouts"),
              R"([{"name":"Trading","kind":"workspace","value":"[\"w\"]"},)"
              R"({"name":"DESKTOP","kind":"layout","value":"[\"d\"]"}])");
    const auto shown = platform().message_boxes().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Talvex Terminal: your desktop's layouts");
    EXPECT_TRUE(shown[0].text.starts_with(
        "This PC's Talvex Terminal desktop kept 2 layouts: Trading, DESKTOP (the desktop as you last closed it).\n\n"));
    EXPECT_EQ(shown[0].buttons, fw::MessageBoxButtons::yes_no);
    EXPECT_EQ(shown[0].icon, fw::MessageBoxIcon::information);
    EXPECT_EQ(shown[0].owner, platform().window("main").native_handle().value());

    // After a yes the flag alone stops further offers: no file has been written, as the checks
    // below confirm.
    EXPECT_EQ(reply("desktop_layouts"), "null");
    EXPECT_EQ(reply("desktop_layouts"), "null");
    EXPECT_EQ(boxes_shown(), 1u);
    EXPECT_FALSE(fs::exists(folder_ / "desktop-layouts.json"));
    EXPECT_TRUE(layouts_offered.load());
}

TEST_F(DesktopLayoutsFlow, SecondCallWhileTheBoxIsOpenRepliesNull) {
    platform().set_local_data_dir(root_);
    keep_trading_and_desktop();
    start();

    // No answer is queued, so the box stays open and the first call remains pending.
    auto first = call("desktop_layouts");
    wait_for_box();
    EXPECT_EQ(reply("desktop_layouts"), "null");
    EXPECT_FALSE(first.reply().has_value());

    platform().message_boxes().answer(0, MessageBoxAnswer::no);
    auto answer = first.wait();
    ASSERT_TRUE(answer.has_value());
    // The refused offer gives an empty list, distinct from the null of the call that made no
    // offer.
    EXPECT_EQ(answer->json, "[]");
    EXPECT_EQ(boxes_shown(), 1u);
}

TEST_F(DesktopLayoutsFlow, NotYesRecordsDeclinedAndEndsTheOffer) {
    // A box that could not be shown counts as a refusal, just like a plain no.
    for (MessageBoxAnswer not_yes : {MessageBoxAnswer::no, MessageBoxAnswer::failed}) {
        SetUp();
        platform().set_local_data_dir(root_);
        keep_trading_and_desktop();
        start();
        platform().message_boxes().queue_answer(not_yes);

        const auto before = now_seconds();
        EXPECT_EQ(reply("desktop_layouts"), "[]");
        const auto at = answered_at("declined");
        EXPECT_GE(at, before);
        EXPECT_LE(at, now_seconds());
        // The flag is still clear, so the null that follows comes from the recorded answer.
        EXPECT_FALSE(layouts_offered.load());

        EXPECT_EQ(reply("desktop_layouts"), "null");
        EXPECT_EQ(boxes_shown(), 1u);
        EXPECT_TRUE(fw::fake::stderr_lines().empty());
        TearDown();
    }
}

TEST_F(DesktopLayoutsFlow, NothingFoundRepliesNullAndScansAgainNextTime) {
    platform().set_local_data_dir(root_);
    // Neither value counts as a layout: the name PREVIOUS is passed over although its list has an
    // entry, and the manifest is an empty list once the spaces are ignored.
    set_string(workspaces_key, u"PREVIOUS", u"[1]");
    set_string(layout_key, u"manifest", u" [] ");
    start();

    EXPECT_EQ(reply("desktop_layouts"), "null");
    EXPECT_EQ(boxes_shown(), 0u);
    EXPECT_FALSE(layouts_offered.load());

    // A scan that found nothing leaves no mark, so a layout that appears later is offered by the
    // same running application.
    set_string(workspaces_key, u"Trading", u"[1]");
    platform().message_boxes().queue_answer(MessageBoxAnswer::yes);
    EXPECT_EQ(reply("desktop_layouts"), R"([{"name":"Trading","kind":"workspace","value":"[1]"}])");
    ASSERT_EQ(boxes_shown(), 1u);
    EXPECT_TRUE(platform().message_boxes().shown()[0].text.starts_with(
        "This PC's Talvex Terminal desktop kept 1 layout: Trading.\n\n"));
}

// What matters is that the name exists, not what it holds: a folder and a file that is not JSON
// both count as an answer.
TEST_F(DesktopLayoutsFlow, AnythingNamedLikeTheAnswerFileSuppressesTheOffer) {
    for (bool as_folder : {true, false}) {
        SetUp();
        platform().set_local_data_dir(root_);
        keep_trading_and_desktop();
        if (as_folder) {
            fs::create_directories(folder_ / "desktop-layouts.json");
        } else {
            fs::create_directories(folder_);
            std::ofstream(folder_ / "desktop-layouts.json") << "not json";
        }
        start();

        EXPECT_EQ(reply("desktop_layouts"), "null");
        EXPECT_EQ(boxes_shown(), 0u);
        EXPECT_FALSE(layouts_offered.load());
        TearDown();
    }
}

TEST_F(DesktopLayoutsFlow, ImportedWritesEveryTimeAndEndsLaterOffers) {
    platform().set_local_data_dir(root_);
    keep_trading_and_desktop();
    start();

    const auto before = now_seconds();
    // Works without any offer having been made.
    EXPECT_EQ(reply("desktop_layouts_imported"), "null");
    EXPECT_GE(answered_at("import"), before);

    // At 44 characters this is longer than the 37 of a record with a ten-digit time. Leftover text
    // would keep the file from ending in a brace, and answered_at() would report it.
    std::ofstream(folder_ / "desktop-layouts.json") << "a longer text that the second write replaces";
    EXPECT_EQ(reply("desktop_layouts_imported"), "null");
    const auto at = answered_at("import");
    EXPECT_GE(at, before);
    EXPECT_LE(at, now_seconds());

    EXPECT_EQ(reply("desktop_layouts"), "null");
    EXPECT_EQ(boxes_shown(), 0u);
}

TEST_F(DesktopLayoutsFlow, AcceptedThenImported) {
    platform().set_local_data_dir(root_);
    keep_trading_and_desktop();
    start();
    platform().message_boxes().queue_answer(MessageBoxAnswer::yes);

    EXPECT_NE(reply("desktop_layouts"), "null");
    EXPECT_EQ(reply("desktop_layouts_imported"), "null");
    // Called for its checks on the file's form; the time itself is not needed here.
    answered_at("import");
    // Recording the import leaves the flag set.
    EXPECT_TRUE(layouts_offered.load());
}

TEST_F(DesktopLayoutsFlow, NoLocalDataFolderOffersNothingAndWritesNothing) {
    keep_trading_and_desktop();  // the fake gives no local data folder by default
    start();

    EXPECT_EQ(reply("desktop_layouts"), "null");
    EXPECT_EQ(reply("desktop_layouts_imported"), "null");
    EXPECT_EQ(boxes_shown(), 0u);
    EXPECT_FALSE(layouts_offered.load());
    // Having no folder is treated as a normal case: nothing is printed, unlike a write that fails.
    EXPECT_TRUE(fw::fake::stderr_lines().empty());
    EXPECT_TRUE(fs::is_empty(root_));
}

TEST_F(DesktopLayoutsFlow, UnwritableFolderPrintsTheLineAndOffersAgain) {
    // The local data folder cannot be made: a file stands where its parent should be.
    std::ofstream(root_ / "data") << "x";
    platform().set_local_data_dir(root_ / "data");
    folder_ = root_ / "data" / "com.talvex.terminal";
    keep_trading_and_desktop();
    start();
    platform().message_boxes().queue_answer(MessageBoxAnswer::no);

    // The refusal still reaches the page although it could not be stored.
    EXPECT_EQ(reply("desktop_layouts"), "[]");
    EXPECT_EQ(fw::fake::stderr_lines(),
              std::vector<std::string>{"shell: the layout import's answer was not saved: Not a directory (os error 20)"});
    EXPECT_FALSE(layouts_offered.load());

    // With neither the flag nor a file in place, the next call asks again, and this second box
    // needs its own answer.
    platform().message_boxes().queue_answer(MessageBoxAnswer::no);
    EXPECT_EQ(reply("desktop_layouts"), "[]");
    EXPECT_EQ(boxes_shown(), 2u);

    EXPECT_EQ(reply("desktop_layouts_imported"), "null");
    // One line per failed write: two refusals and the import.
    EXPECT_EQ(fw::fake::stderr_lines().size(), 3u);
}

TEST_F(DesktopLayoutsFlow, PagesOffTheAppHostAreRefused) {
    platform().set_local_data_dir(root_);
    keep_trading_and_desktop();
    start();

    for (const std::string command : {"desktop_layouts", "desktop_layouts_imported"}) {
        // The last argument is the address the call claims to come from. The window and command
        // names are the usual ones, so the address alone leads to the refusal.
        auto answer = platform().invoke("main", command, nlohmann::json::object(), "https://elsewhere.example/").wait();
        ASSERT_TRUE(answer.has_value());
        EXPECT_FALSE(answer->ok) << command;
    }
    EXPECT_EQ(boxes_shown(), 0u);
    // The refused import did not even create the folder.
    EXPECT_FALSE(fs::exists(folder_));
}

}  // namespace
}  // namespace talvex

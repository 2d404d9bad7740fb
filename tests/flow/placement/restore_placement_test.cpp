// The main window put back at start, over the fake backend.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/app.hpp"
#include "framework/fake.hpp"
#include "framework/window.hpp"
#include "placement/local_data.hpp"
#include "placement/monitors.hpp"
#include "placement/normal.hpp"
#include "placement/placement_file.hpp"
#include "placement/restore.hpp"

namespace talvex {
namespace {

namespace fs = std::filesystem;

// The x range is negative because this monitor lies left of the main one, covering x from -1920 to
// 0 and y from 200 to 1280.
const fw::Monitor left_monitor{.name = "\\\\.\\DISPLAY2", .position = {-1920, 200}, .size = {1920, 1080}, .scale_factor = 1.25};
const fw::Monitor main_monitor{.name = "\\\\.\\DISPLAY1", .position = {0, 0}, .size = {2560, 1440}, .scale_factor = 1.0};
// The key start() must arrive at for the two monitors above: name, size, corner and scale in
// percent, so 1.25 becomes 125, joined by a bar. Restoring depends on the whole text matching, so
// a change to a monitor above must be made here too.
const std::string two_monitors = "\\\\.\\DISPLAY1=2560x1440@0,0*100|\\\\.\\DISPLAY2=1920x1080@-1920,200*125";

// Lies wholly on the left monitor: x runs from -1700 to -300 and y from 300 to 1100. A restore
// that mishandles negative coordinates would therefore show up.
const Placement saved_place{.x = -1700, .y = 300, .width = 1400, .height = 800, .maximized = false};

// Gives each test a fresh fake platform and its own temporary data folder. A test writes
// window.json and adjusts the fake first, then calls start(), because the restore runs inside the
// setup hook; after that it reads calls(), normal() and the fake window's state.
class RestorePlacement : public testing::Test {
public:
    void SetUp() override {
        fw::fake::reset();
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a modifiable
        // string rather than a literal.
        std::string pattern = (fs::temp_directory_path() / "placement-flow-XXXXXX").string();
        // A fatal assertion leaves SetUp at once, so root_ is assigned only after the folder
        // exists.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fake().set_local_data_dir(root_);
        fake().set_monitors(std::vector{main_monitor, left_monitor});
    }
    void TearDown() override {
        fw::fake::reset();
        fs::remove_all(root_);
    }

    static fw::fake::FakePlatform& fake() { return fw::fake::platform(); }

    // The folder name repeats the identifier that start() puts into the configuration; the two
    // must stay equal or the restore looks elsewhere.
    [[nodiscard]] fs::path file() const { return root_ / "com.talvex.terminal" / "window.json"; }

    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // a later start() reads it.
    void write_saved(const Saved& saved) const {
        fs::create_directories(file().parent_path());
        std::ofstream(file(), std::ios::binary) << window_json_text(saved);
    }

    static Saved one(const std::string& key, const Placement& placement) {
        return Saved{.arrangements = {{key, placement}}, .order = {key}};
    }

    // Starts the application as the shell does: Normal registered, the main window built hidden,
    // then the restore, before anything shows the window.
    fw::App start(const std::function<void(fw::fake::FakeWindow&)>& before_restore = {}) {
        fw::AppContext context;
        context.config.identifier = "com.talvex.terminal";
        auto built = fw::Builder::default_builder()
                         .manage<Normal>()
                         .setup([&](fw::App& app) -> fw::Result<void> {
                             auto main = fw::WindowBuilder(app, "main", *fw::Url::parse("https://app.talvex.example/"))
                                             .inner_size({1440, 900})
                                             .visible(false)
                                             .center()
                                             .build();
                             if (!main) return std::unexpected(main.error());
                             // Runs when the window exists but has not been restored, which is the
                             // moment to arm failures for the restore's own calls.
                             if (before_restore) before_restore(fake().window("main"));
                             // Drops the calls recorded while building, so that calls() begins
                             // with what the restore does.
                             fake().window("main").clear_calls();
                             restore_placement(app, *main);
                             return {};
                         })
                         .build(std::move(context));
        // ASSERT_TRUE would not compile here, since it returns without a value and start() has to
        // return an app handle.
        EXPECT_TRUE(built.has_value());
        built->run([](const fw::App&, const fw::RunEvent&) {});
        return built->handle();
    }

    // The result is copied while the lock is still held, because the return value is built before
    // the guard is destroyed. An empty result means no rectangle has been recorded.
    static std::optional<Placement> normal(const fw::App& app) {
        Normal& state = app.state<Normal>();
        const std::lock_guard lock(state.mutex);
        return state.placement;
    }

    static const std::vector<std::string>& calls() { return fake().window("main").calls(); }

    fs::path root_;
};

// Ties the fixture's hand-written path to the one the program computes. If they drifted apart, the
// cases that expect no restore would still pass, but merely because no file was found.
TEST_F(RestorePlacement, TheFileSaysWhereTheWindowIsBuiltAndTheLocalDataFolderHoldsIt) {
    const fw::App app = start();
    EXPECT_EQ(local_data_folder(app), root_ / "com.talvex.terminal");
    EXPECT_EQ(placement_file_path(app), file());
}

// One reason for not restoring. The arrange step runs after SetUp and before start(), and takes
// the fixture so that it can write files through it.
struct NothingCase {
    const char* name;
    std::function<void(RestorePlacement&)> arrange;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NothingCase; failures then show the case name instead of raw bytes.
void PrintTo(const NothingCase& c, std::ostream* os) { *os << c.name; }

class RestoreNothing : public RestorePlacement, public testing::WithParamInterface<NothingCase> {};

TEST_P(RestoreNothing, LeavesTheWindowAsBuiltAndNormalEmpty) {
    GetParam().arrange(*this);
    const fw::App app = start();
    // Reads such as outer_position are recorded as well, so an empty list means the restore did
    // not even query the window's position.
    EXPECT_EQ(calls(), std::vector<std::string>{});
    EXPECT_EQ(normal(app), std::nullopt);
}

// Same names, corners and sizes as the current monitors, but DISPLAY1 has scale 125 instead of
// 100. The key differs in that one number, which is enough to miss the saved entry.
std::string rescaled_arrangement() {
    const std::vector<MonitorInfo> then{
        {.name = "\\\\.\\DISPLAY1", .x = 0, .y = 0, .width = 2560, .height = 1440, .scale = 125},
        {.name = "\\\\.\\DISPLAY2", .x = -1920, .y = 200, .width = 1920, .height = 1080, .scale = 125}};
    return monitor_signature(then);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreNothing,
    testing::Values(
        NothingCase{"no_local_data_folder",
                    [](RestorePlacement& test) {
                        // The file is valid and would match, so the failing folder lookup alone
                        // prevents the restore.
                        test.write_saved(RestorePlacement::one(two_monitors, saved_place));
                        RestorePlacement::fake().set_local_data_dir(fw::fail(0, "no folder"));
                    }},
        NothingCase{"no_file", [](RestorePlacement& /*test*/) {}},
        NothingCase{"malformed_file",
                    [](RestorePlacement& test) {
                        fs::create_directories(test.file().parent_path());
                        // The three leading bytes are a UTF-8 byte order mark. What follows is a
                        // valid entry for the current monitors, so the mark alone makes the file
                        // unusable.
                        std::ofstream(test.file(), std::ios::binary)
                            << "\xEF\xBB\xBF" << window_json_text(RestorePlacement::one(two_monitors, saved_place));
                    }},
        NothingCase{"other_arrangement",
                    [](RestorePlacement& test) {
                        // DISPLAY1 is described exactly as it is now, yet the entry is not used:
                        // keys are compared as a whole, not monitor by monitor.
                        test.write_saved(RestorePlacement::one("\\\\.\\DISPLAY1=2560x1440@0,0*100", saved_place));
                    }},
        NothingCase{"scale_changed",
                    [](RestorePlacement& test) { test.write_saved(RestorePlacement::one(rescaled_arrangement(), saved_place)); }},
        NothingCase{"invisible_placement",
                    [](RestorePlacement& test) {
                        // The main monitor ends at x 2560, so 2560 - 2500 leaves a strip 60 pixels
                        // wide on screen. That is too little to count as visible.
                        test.write_saved(RestorePlacement::one(
                            two_monitors, {.x = 2500, .y = 300, .width = 1400, .height = 800, .maximized = false}));
                    }},
        NothingCase{"narrower_than_100",
                    [](RestorePlacement& test) {
                        // This rectangle lies entirely on the main monitor, from x 100 to 199, so
                        // its width of 99 is what rules it out.
                        test.write_saved(RestorePlacement::one(
                            two_monitors, {.x = 100, .y = 100, .width = 99, .height = 800, .maximized = false}));
                    }},
        NothingCase{"no_monitors_and_a_place_under_the_empty_key", [](RestorePlacement& test) {
                        // A failed monitor query gives an empty list, and a place stored under the
                        // empty key must not be taken as a match for it.
                        test.write_saved(RestorePlacement::one("", saved_place));
                        RestorePlacement::fake().set_monitors(fw::fail(0, "no monitors"));
                    }}));

TEST_F(RestorePlacement, PutsTheWindowWhereItWas) {
    write_saved(one(two_monitors, saved_place));
    const fw::App app = start();
    // The comparison covers order too: the window is moved first, so it is already on its target
    // monitor when the size is applied.
    EXPECT_EQ(calls(), (std::vector<std::string>{"set_position", "set_size"}));
    const fw::fake::WindowState& state = fake().window("main").state();
    EXPECT_EQ(state.outer_position, (fw::PhysicalPosition{-1700, 300}));
    // Sizes are physical pixels. The left monitor's scale of 1.25 is not applied, so 1400 stays
    // 1400.
    EXPECT_EQ(state.inner_size, (fw::PhysicalSize{1400, 800}));
    EXPECT_FALSE(state.maximized);
    EXPECT_EQ(normal(app), saved_place);
}

TEST_F(RestorePlacement, MonitorsInAnotherOrderGiveTheSameArrangement) {
    write_saved(one(two_monitors, saved_place));
    // Reverses the order given in SetUp. The key still matches because the signature does not
    // depend on the order in which the platform lists monitors.
    fake().set_monitors(std::vector{left_monitor, main_monitor});
    const fw::App app = start();
    EXPECT_EQ(calls(), (std::vector<std::string>{"set_position", "set_size"}));
    EXPECT_EQ(normal(app), saved_place);
}

TEST_F(RestorePlacement, MaximizedPlaceIsFirstSizedThenMaximizedAndNormalHoldsTheRectangle) {
    Placement maximized = saved_place;
    maximized.maximized = true;
    write_saved(one(two_monitors, maximized));
    const fw::App app = start();
    EXPECT_EQ(calls(), (std::vector<std::string>{"set_position", "set_size", "maximize"}));
    EXPECT_TRUE(fake().window("main").state().maximized);
    // saved_place has maximized false, so this equality shows that Normal takes the rectangle from
    // the file but not the flag.
    EXPECT_EQ(normal(app), saved_place);
}

TEST_F(RestorePlacement, FailedWindowOperationsAreIgnored) {
    Placement maximized = saved_place;
    maximized.maximized = true;
    write_saved(one(two_monitors, maximized));
    const fw::App app = start([](fw::fake::FakeWindow& window) {
        window.fail(fw::fake::Op::set_position);
        window.fail(fw::fake::Op::set_size);
        window.fail(fw::fake::Op::maximize);
    });
    // Failed calls are recorded as well, so the full list shows that each step is tried even after
    // the one before it failed.
    EXPECT_EQ(calls(), (std::vector<std::string>{"set_position", "set_size", "maximize"}));
    // Normal comes from the saved entry, not from reading the window back, so it is filled
    // although the window never moved.
    EXPECT_EQ(normal(app), saved_place);
}

TEST_F(RestorePlacement, WindowRectReadsTheOuterCornerAndTheInnerSize) {
    const fw::App app = start();
    fw::fake::FakeWindow& fake_window = fake().window("main");
    fake_window.state().outer_position = {-8, 12};
    // Adding this offset would give the corner (0, 43). The expected (-8, 12) shows that the outer
    // corner is used as it stands.
    fake_window.state().frame_offset = {8, 31};
    fake_window.state().inner_size = {1024, 700};
    fake_window.state().maximized = true;
    const fw::Window window = *app.get_webview_window("main");
    // The window is maximized at this point, yet the result says false: window_rect reports a
    // rectangle and leaves the maximized state to its caller.
    EXPECT_EQ(window_rect(window), (Placement{.x = -8, .y = 12, .width = 1024, .height = 700, .maximized = false}));

    fake_window.fail(fw::fake::Op::inner_size);
    EXPECT_EQ(window_rect(window), std::nullopt);
    // Lifts the first failure, so that the next empty result can come from outer_position alone.
    fake_window.succeed(fw::fake::Op::inner_size);
    fake_window.fail(fw::fake::Op::outer_position);
    fake_window.clear_calls();
    EXPECT_EQ(window_rect(window), std::nullopt);
    // The corner is read first, and its failure ends the function before the size is asked for.
    EXPECT_EQ(calls(), std::vector<std::string>{"outer_position"});
}

TEST_F(RestorePlacement, ListMonitorsKeepsThePlatformsOrderAndConvertsTheScale) {
    // Covers the awkward inputs: a monitor without a name becomes an empty string, 1.75 becomes
    // 175, and a NaN scale becomes 0. Converting NaN to an integer is undefined in C++, so that
    // value needs handling of its own.
    fake().set_monitors(std::vector{
        left_monitor, fw::Monitor{.name = std::nullopt, .position = {0, -1080}, .size = {1920, 1080}, .scale_factor = 1.75},
        fw::Monitor{.name = "odd", .position = {0, 0}, .size = {1, 1}, .scale_factor = std::nan("")}});
    const fw::App app = start();
    EXPECT_EQ(list_monitors(app),
              (std::vector<MonitorInfo>{
                  {.name = "\\\\.\\DISPLAY2", .x = -1920, .y = 200, .width = 1920, .height = 1080, .scale = 125},
                  {.name = "", .x = 0, .y = -1080, .width = 1920, .height = 1080, .scale = 175},
                  {.name = "odd", .x = 0, .y = 0, .width = 1, .height = 1, .scale = 0}}));
    fake().set_monitors(fw::fail(0, "no monitors"));
    EXPECT_EQ(list_monitors(app), std::vector<MonitorInfo>{});
}

}  // namespace
}  // namespace talvex

/*
 * Closes the main window in different states and checks what window.json then holds. The tests set
 * the fake window's state, which later queries report, and emit an event where the shell should
 * take notice at once. run_until_idle() has to come before the file is read, so that the close has
 * been worked through. The saved rectangle is the last one noted in the normal state, or the
 * current one if none was noted.
 */
#include "shell_fixture.hpp"

namespace {

const std::string key = "DP-1=1920x1080@0,0*100";

// Serves as input and as expected output. The tests compare whole texts, so indentation, field
// order and the missing final newline all matter.
std::string saved_file(int x, int y, unsigned width, unsigned height, bool maximized) {
    return "{\n  \"arrangements\": {\n    \"" + key + "\": {\n      \"x\": " + std::to_string(x) + ",\n      \"y\": " +
           std::to_string(y) + ",\n      \"width\": " + std::to_string(width) + ",\n      \"height\": " +
           std::to_string(height) + ",\n      \"maximized\": " + (maximized ? "true" : "false") +
           "\n    }\n  },\n  \"order\": [\n    \"" + key + "\"\n  ]\n}";
}

TEST_F(ShellTest, ARestoredThenMaximizedWindowSavesItsRestoredRectangle) {
    write_window_json(saved_file(240, 90, 1200, 800, false));
    start();
    auto& main = fake().window("main");
    main.state().maximized = true;
    main.state().outer_position = {0, 0};
    main.state().inner_size = {1920, 1040};
    // The event arrives while the window is maximized, so it must not replace the restored 1200 by
    // 800 rectangle; in the saved file only the flag changes.
    main.emit(fw::Resized{{1920, 1040}});
    main.close_by_user();
    fake().run_until_idle();
    EXPECT_EQ(read_window_json(), saved_file(240, 90, 1200, 800, true));
}

TEST_F(ShellTest, AWindowMaximizedBeforeAnyNormalEventSavesItsCurrentRectangle) {
    start();
    auto& main = fake().window("main");
    // No place was restored and no event is emitted, so no normal rectangle is known and the save
    // falls back to the current 1920 by 1040.
    main.state().maximized = true;
    main.state().outer_position = {0, 0};
    main.state().inner_size = {1920, 1040};
    main.close_by_user();
    fake().run_until_idle();
    EXPECT_EQ(read_window_json(), saved_file(0, 0, 1920, 1040, true));
}

TEST_F(ShellTest, NormalFollowsMovesOnlyInTheNormalState) {
    start();
    auto& main = fake().window("main");
    main.state().outer_position = {100, 50};
    main.emit(fw::Moved{{100, 50}});
    // Moves while minimized or maximized leave Normal alone.
    main.state().minimized = true;
    // Windows parks minimized windows at this position; saving it here would lose the real place
    // at (100, 50).
    main.state().outer_position = {-32000, -32000};
    main.emit(fw::Moved{{-32000, -32000}});
    main.close_by_user();
    fake().run_until_idle();
    EXPECT_EQ(read_window_json(), saved_file(100, 50, 1440, 900, false));
}

TEST_F(ShellTest, AMinimizedWindowWithoutNormalSavesWhatItReports) {
    start();
    auto& main = fake().window("main");
    main.state().minimized = true;
    main.state().outer_position = {-32000, -32000};
    main.close_by_user();
    fake().run_until_idle();
    EXPECT_EQ(read_window_json(), saved_file(-32000, -32000, 1440, 900, false));

    // The next start finds it invisible and keeps the centred window.
    fw::fake::reset();
    // The reset clears the fake's settings but not the disk, so pointing it at the same folder
    // lets the second start read the file saved above.
    fake().set_local_data_dir(data_);
    fake().set_monitors(std::vector<fw::Monitor>{{"DP-1", {0, 0}, {1920, 1080}, 1.0}});
    start();
    // Centred on the 1920 by 1080 monitor: (1920 - 1440) / 2 = 240 and (1080 - 900) / 2 = 90.
    EXPECT_EQ(fake().window("main").state().outer_position, (fw::PhysicalPosition{240, 90}));
}

TEST_F(ShellTest, ThePopoutsGoWithTheMainWindow) {
    start();
    fake().open_window("main", app("a"));
    fake().open_window("main", app("b"));
    fake().window("main").close_by_user();
    fake().run_until_idle();
    EXPECT_TRUE(fake().windows().empty());
    EXPECT_EQ(fake().exit_code(), 0);
    EXPECT_TRUE(std::filesystem::exists(window_json()));
}

TEST_F(ShellTest, APagesOwnWindowCloseSavesNothing) {
    start();
    fake().open_window("main", app("a"));
    // Unlike close_by_user(), this leaves no file behind, though the popout still goes and the
    // exit code is still 0.
    fake().page_close("main");
    fake().run_until_idle();
    EXPECT_TRUE(fake().windows().empty());
    EXPECT_FALSE(std::filesystem::exists(window_json()));
    EXPECT_EQ(fake().exit_code(), 0);
}

TEST_F(ShellTest, AnUnwritableFolderIsReportedAndTheWindowClosesAllTheSame) {
    std::filesystem::create_directories(data_);
    // A plain file under the folder's name blocks its creation whatever rights the test runs with.
    std::ofstream(data_ / "com.talvex.terminal") << "a file where the folder should be";
    start();
    fake().window("main").close_by_user();
    fake().run_until_idle();
    EXPECT_TRUE(stderr_has("shell: window place not saved: "));
    EXPECT_FALSE(fake().has_window("main"));
}

}  // namespace

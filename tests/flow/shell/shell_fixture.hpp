/*
 * Gives each shell test a reset fake platform, a data folder of its own and one monitor, then runs
 * the application entry on it. A test changes the platform first, calls start or start_for_exit,
 * and then drives the loop through fake(). The window.json helpers work on the same data folder,
 * so a test can plant a saved placement before the start or read one afterwards.
 */
#pragma once

// Runs the real entry over the fake backend; the test then drives the loop and plays the pages
// and the user.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/fake.hpp"
#include "main/shell_main.hpp"
#include "origin/app_host.hpp"

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::fake::reset();
        // The process id and the test name keep parallel runs and other tests out of this folder.
        data_ = std::filesystem::temp_directory_path() /
                ("talvex-flow-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_ / "tmp");
        fake().set_local_data_dir(data_);
        fake().set_temp_dir(data_ / "tmp");
        fake().set_monitors(std::vector<fw::Monitor>{{"DP-1", {0, 0}, {1920, 1080}, 1.0}});
    }

    void TearDown() override {
        fw::fake::reset();
        std::filesystem::remove_all(data_);
    }

    static fw::fake::FakePlatform& fake() { return fw::fake::platform(); }

    // The entry with these arguments; afterwards the loop is the test's to drive.
    static void start(std::vector<std::string> args = {"/usr/bin/talvex-desktop"}) {
        fake().set_args(std::move(args));
        talvex::shell_main();
        fake().run_until_idle();
    }

    // The exit code when the entry ended the process, none when it started.
    static std::optional<int> start_for_exit(std::vector<std::string> args = {"/usr/bin/talvex-desktop"}) {
        // The fake turns a process exit into an exception, which unwinds the entry and lets the
        // test go on; other exceptions pass through.
        try {
            start(std::move(args));
        } catch (const fw::fake::ProcessExit& exit) {
            return exit.code;
        }
        return std::nullopt;
    }

    static std::string app(const std::string& path = "") { return std::string(talvex::APP_HOST) + path; }

    static bool stderr_has(const std::string& prefix) {
        for (const auto& line : fw::fake::stderr_lines()) {
            if (line.starts_with(prefix)) return true;
        }
        return false;
    }

    [[nodiscard]] std::filesystem::path window_json() const { return data_ / "com.talvex.terminal" / "window.json"; }

    [[nodiscard]] std::string read_window_json() const {
        // A missing file gives an empty string, not an error.
        std::ifstream in(window_json(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void write_window_json(const std::string& text) const {
        // The folder may not exist yet when a test writes before start().
        std::filesystem::create_directories(window_json().parent_path());
        std::ofstream(window_json(), std::ios::binary) << text;
    }

    std::filesystem::path data_;
};

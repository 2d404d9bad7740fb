#pragma once

// The shell's updater on the fake backend: an application at version 0.248.2 with a hidden main
// window, a per-user temporary folder, and the local update host serving the manifest at the
// build's manifest address.

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "framework/app.hpp"
#include "framework/fake.hpp"
#include "local_server.hpp"

namespace talvex::test {

class UpdateAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::fake::reset();
        std::string pattern = (std::filesystem::temp_directory_path() / "talvex-temp-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        temp = pattern;
        fake().set_temp_dir(temp);
        fw::AppContext context;
        context.package.version = fw::SemVer{0, 248, 2, "", ""};
        auto built = fw::Builder::default_builder().build(std::move(context));
        ASSERT_TRUE(built.has_value());
        built->run([](const fw::App&, const fw::RunEvent&) {});
        app.emplace(built->handle());
        auto window = fw::WindowBuilder(*app, "main", *fw::Url::parse("https://app.talvex.example/")).build();
        ASSERT_TRUE(window.has_value());
        main.emplace(*window);
    }

    void TearDown() override {
        main.reset();
        app.reset();
        fw::fake::reset();
        std::error_code ignored;
        std::filesystem::remove_all(temp, ignored);
    }

    static fw::fake::FakePlatform& fake() { return fw::fake::platform(); }

    // Serves the manifest at the build's manifest address.
    void offer(const std::string& manifest_json) const { server->put("latest.json", manifest_json); }

    // A manifest for `version` whose installer is `path` on the local host.
    static std::string manifest(const std::string& version, const std::string& url, const std::string& sha256,
                                const std::string& extra = "") {
        return R"({"version":")" + version + R"(","url":")" + url + R"(","sha256":")" + sha256 + "\"" + extra + "}";
    }

    std::optional<LocalServer> server{std::in_place};
    std::filesystem::path temp;
    std::optional<fw::App> app;
    std::optional<fw::Window> main;
};

}  // namespace talvex::test

/*
 * Gives each test a freshly reset fake platform, plus helpers that start an application on it and
 * add windows. The platform is shared by the whole process, so it is reset on both sides of a
 * test, and anything the start should meet, such as monitors or failures, is set after that reset
 * and before start().
 */
#pragma once

// Starts an application on the fake backend, as a shell would, with a setup hook of the test's.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/app.hpp"
#include "framework/fake.hpp"
#include "framework/window.hpp"

class FakeAppTest : public ::testing::Test {
protected:
    void SetUp() override { fw::fake::reset(); }
    void TearDown() override { fw::fake::reset(); }

    static fw::fake::FakePlatform& fake() { return fw::fake::platform(); }

    using Setup = std::function<fw::Result<void>(fw::App&)>;
    static fw::App start(Setup setup = [](fw::App&) { return fw::Result<void>{}; }) {
        auto built = fw::Builder::default_builder().setup(std::move(setup)).build(fw::AppContext{});
        EXPECT_TRUE(built.has_value());
        // Returns to the test, which then turns the loop itself through the fake.
        built->run([](const fw::App&, const fw::RunEvent&) {});
        return built->handle();
    }

    // Built hidden.
    static fw::Window build(const fw::App& app, const std::string& label) {
        auto window =
            fw::WindowBuilder(app, label, *fw::Url::parse("https://app.talvex.example/")).visible(false).build();
        EXPECT_TRUE(window.has_value());
        return *window;
    }
};

#pragma once

// The shell's router and permission tables over the fake backend, with two windows on the app
// host: "main" and a popout.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/router.hpp"
#include "context/context.hpp"
#include "framework/app.hpp"
#include "framework/fake.hpp"
#include "origin/app_host.hpp"

namespace talvex::testing {

inline const std::string popout = "popout-1";

class ShellOnFake {
public:
    ShellOnFake() {
        fw::fake::reset();
        auto builder = fw::Builder::default_builder();
        builder.invoke_handler(invoke_handler);
        builder.setup([](fw::App& app) -> fw::Result<void> {
            for (const std::string label : {"main", popout.c_str()}) {
                auto built = fw::WindowBuilder(app, label, *fw::Url::parse(page_address())).build();
                if (!built) {
                    return std::unexpected(built.error());
                }
            }
            return {};
        });
        auto built = builder.build(build_context(fw::AssetTable{}));
        if (!built) {
            throw std::runtime_error("the application did not build: " + built.error().text);
        }
        app_.emplace(std::move(*built));
        app_->run([](const fw::App&, const fw::RunEvent&) {});
        fake().navigate_page("main", page_address());
        fake().navigate_page(popout, page_address());
    }
    ~ShellOnFake() { fw::fake::reset(); }
    ShellOnFake(const ShellOnFake&) = delete;
    ShellOnFake& operator=(const ShellOnFake&) = delete;

    static std::string page_address() { return std::string(APP_HOST) + "desk"; }
    static fw::fake::FakePlatform& fake() { return fw::fake::platform(); }
    [[nodiscard]] fw::App app() const { return app_->handle(); }

    fw::fake::PendingReply invoke(const std::string& label, std::string command, fw::InvokeBody body) {
        return fake().invoke(label, std::move(command), std::move(body));
    }
    // The page's call and its reply; a failure when none comes in time.
    fw::fake::Reply call(const std::string& label, std::string command, fw::InvokeBody body) {
        auto reply = invoke(label, std::move(command), std::move(body)).wait();
        if (!reply) {
            throw std::runtime_error("no reply");
        }
        return *reply;
    }
    // Pumps the loop (the tasks ask it for the owner's handle) until `n` save dialogs are open.
    bool wait_for_dialogs(std::size_t n) {
        return fake().run_until([n] { return fake().save_dialogs().pending().size() >= n; });
    }

private:
    std::optional<fw::RunnableApp> app_;
};

inline fw::fake::Reply resolved(std::string json) { return {true, std::move(json)}; }
inline fw::fake::Reply rejected(const std::string& text) { return {false, nlohmann::json(text).dump()}; }

}  // namespace talvex::testing

namespace fw::fake {
inline bool operator==(const Reply& a, const Reply& b) { return a.ok == b.ok && a.json == b.json; }
inline void PrintTo(const Reply& r, std::ostream* os) { *os << (r.ok ? "resolved " : "rejected ") << r.json; }
}  // namespace fw::fake

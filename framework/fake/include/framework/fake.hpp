#pragma once

// The in-memory backend for tests. make_platform() hands the core a FakePlatform; the test
// drives it through fake::platform(): it sets the machine up before the build, pumps the event
// loop, plays the pages and the user, and reads what the shell did. It outlives the
// application, so a test can still read it after a fatal stop (a caught ProcessExit).

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <map>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/fake/dialogs.hpp"
#include "framework/fake/process.hpp"
#include "framework/fake/registry.hpp"
#include "framework/fake/webview.hpp"
#include "framework/fake/window.hpp"
#include "framework/platform.hpp"

namespace fw::fake {

class Loop;

// Whether another process of the application is running when this one starts.
enum class OtherInstance { none, running, unreachable };

struct HandOver {
    std::vector<std::string> args;
    std::string working_directory;
};

struct StartedProgram {
    std::filesystem::path program;
    std::vector<std::string> args;
};

struct Reply {
    bool ok = false;
    std::string json;  // success: the JSON text; failure: the error value as JSON
};

// The reply to a page's command, once it comes.
class PendingReply {
public:
    struct State;
    PendingReply(std::shared_ptr<State> state, std::weak_ptr<FakePlatform> platform);
    [[nodiscard]] std::optional<Reply> reply() const;
    // Pumps the loop until the reply arrives; none on time-out.
    std::optional<Reply> wait(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    std::shared_ptr<State> state_;
    std::weak_ptr<FakePlatform> platform_;
};

class FakePlatform final : public Platform, public std::enable_shared_from_this<FakePlatform> {
public:
    FakePlatform();
    ~FakePlatform() override;
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    // --- Platform ---
    Result<void> create_event_loop(PlatformHost& host) override;
    Result<InstanceRole> acquire_single_instance(const std::string& identifier) override;
    // Calls the host's start, then runs the loop until idle; none while the loop is still open.
    std::optional<int> run() override;
    Result<void> exit(int code) override;
    void cleanup() override;
    [[nodiscard]] const std::vector<std::string>& args() const override;
    [[nodiscard]] const LocalPageOrigin& local_page_origin() const override;
    Result<std::shared_ptr<WindowImpl>> build_window(WindowConfig config) override;
    std::vector<std::shared_ptr<WindowImpl>> windows() override;
    Result<std::vector<Monitor>> monitors() override;
    Result<std::filesystem::path> local_data_dir() override;
    Result<std::filesystem::path> temp_dir() override;
    Result<void> open_with_default_handler(std::string_view address) override;
    Result<void> start_program(const std::filesystem::path& program, std::span<const std::string> args) override;
    FakeRegistry& registry() override { return registry_; }
    // Off the loop thread an unanswered box waits for the test; on it, it fails at once.
    MessageBoxAnswer message_box(const MessageBoxSpec& spec) override;
    std::optional<std::filesystem::path> save_dialog(const SaveDialogRequest& request) override;

    // --- The machine, before the build ---
    void set_args(std::vector<std::string> args);  // program path first
    void set_other_instance(OtherInstance other);
    void set_working_directory(std::string directory);
    void set_monitors(Result<std::vector<Monitor>> monitors);  // default: one 1920 x 1080 at scale 1
    void set_local_data_dir(Result<std::filesystem::path> dir);  // default: a failure
    void set_temp_dir(Result<std::filesystem::path> dir);        // default: a failure
    void fail_create_event_loop(Error error = {0, "the event loop could not be created"});
    void fail_single_instance(Error error = {0, "the single-instance guard could not start"});
    void set_webview_features(const std::string& label, WebViewFeatures features);
    // For the web views of the windows built under this label.
    void fail_webview(const std::string& label, WebOp op, Error error = unspecified_error());
    // For the windows built under this label (e.g. one that the setup hook builds and shows).
    void fail_window(const std::string& label, Op op, Error error = {0, "the window operation failed"});
    // Inner position minus outer position of the windows built from now on (default 0, 0).
    void set_frame_offset(PhysicalPosition offset);
    void fail_next_build(Error error = {0, "the window could not be built"});
    void fail_build(const std::string& label, Error error = {0, "the window could not be built"});
    void fail_exit(Error error = {0, "the event loop is gone"});
    void fail_start_program(Error error = {5, "Access is denied."});

    // --- The event loop ---
    void run_until_idle();
    bool run_until(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The loop's end: App exit's code, or 0 after the last window was destroyed.
    [[nodiscard]] std::optional<int> exit_code() const;

    // --- What happened ---
    [[nodiscard]] std::optional<std::string> single_instance_identifier() const;
    [[nodiscard]] std::optional<HandOver> hand_over() const;
    [[nodiscard]] int cleanups() const;
    [[nodiscard]] std::vector<BuildRequest> build_requests() const;
    // The window last built under this label, destroyed or not; throws when there is none.
    FakeWindow& window(std::string_view label);
    [[nodiscard]] bool has_window(std::string_view label) const;  // built and not destroyed
    [[nodiscard]] std::vector<std::string> external_opens() const;
    [[nodiscard]] std::vector<StartedProgram> started_programs() const;
    MessageBoxes& message_boxes() { return message_boxes_; }
    SaveDialogs& save_dialogs() { return save_dialogs_; }

    // --- Playing the pages and the user (on the loop thread) ---
    // The page (or the user) goes to an address: true when the navigation handler let it.
    bool navigate_page(std::string_view label, std::string_view address);
    std::vector<Result<void>> finish_navigation(std::string_view label, const NavigationOutcome& outcome);
    // window.open: the answer of the window's new-window handler. The opener's environment is
    // filled in when the features carry none; a created window's page then goes to the address.
    NewWindowResponse open_window(std::string_view label, std::string_view address, NewWindowFeatures features = {});
    // The page's window.close().
    std::vector<Result<void>> page_close(std::string_view label);
    void set_page_title(std::string_view label, const std::string& title);
    // A command call from the page, handed to the core on the loop; the calling address is the
    // web view's current source unless given.
    PendingReply invoke(std::string_view label, std::string command, InvokeBody body = nlohmann::json::object(),
                        std::optional<std::string> page_address = std::nullopt);
    // A later start of the application handing its arguments over to this one.
    void start_second_instance(std::vector<std::string> args, std::string working_directory);
    LocalPageResponse request_local_page(std::string_view path_and_query);

    // The scale that logical sizes are converted with: the primary monitor's (the one at 0, 0,
    // else the first), 1 without one.
    [[nodiscard]] double scale_factor();

    // Used by the fake's own parts.
    [[nodiscard]] Loop& loop() { return *loop_; }
    void window_destroyed(const FakeWindow& window);
    // The application let go of the platform.
    void detach();
    // Ends everything: the loop, open dialogs, every window's handlers.
    void shutdown();

private:
    PlatformHost& host();
    std::shared_ptr<FakeWindow> live_window(std::string_view label);

    mutable std::mutex mutex_;
    std::unique_ptr<Loop> loop_;
    PlatformHost* host_ = nullptr;
    bool started_ = false;

    std::vector<std::string> args_{"talvex-desktop"};
    OtherInstance other_instance_ = OtherInstance::none;
    std::string working_directory_;
    Result<std::vector<Monitor>> monitors_;
    Result<std::filesystem::path> local_data_dir_;
    Result<std::filesystem::path> temp_dir_;
    std::optional<Error> create_event_loop_failure_;
    std::optional<Error> single_instance_failure_;
    std::map<std::string, WebViewOptions, std::less<>> webview_options_;
    std::map<std::string, std::map<Op, Error>, std::less<>> window_failures_;
    PhysicalPosition frame_offset_;
    std::optional<Error> next_build_failure_;
    std::map<std::string, Error, std::less<>> build_failures_;
    std::optional<Error> exit_failure_;
    std::optional<Error> start_program_failure_;

    std::optional<std::string> identifier_;
    std::optional<HandOver> hand_over_;
    int cleanups_ = 0;
    std::vector<BuildRequest> build_requests_;
    std::vector<std::shared_ptr<FakeWindow>> live_;
    std::vector<std::shared_ptr<FakeWindow>> built_;
    NativeWindow next_native_handle_ = 0x10000;
    std::vector<std::string> external_opens_;
    std::vector<StartedProgram> started_programs_;
    LocalPageOrigin local_page_origin_{"http", "talvex.localhost"};
    FakeRegistry registry_;
    MessageBoxes message_boxes_;
    SaveDialogs save_dialogs_;
};

// The platform of the current test: the one make_platform() made last, or the one the next
// make_platform() will hand out when the test sets the machine up before the build.
FakePlatform& platform();

// Starts a test afresh: ends the current platform (releasing the application it kept) and
// clears the process records and the icon.
void reset();

}  // namespace fw::fake

#pragma once

// The seam between the framework's core and a backend. Only backends and the core include this.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/app.hpp"

namespace fw {

// The backend's side of a window. Thread-safe: off the event-loop thread every operation is
// posted to the loop (queries wait for the answer).
class WindowImpl {
public:
    virtual ~WindowImpl() = default;
    [[nodiscard]] virtual const std::string& label() const = 0;
    virtual Result<void> unminimize() = 0;
    virtual Result<void> show() = 0;
    virtual Result<void> set_focus() = 0;
    virtual Result<void> set_title(const std::string& title) = 0;
    virtual Result<void> maximize() = 0;
    virtual Result<void> set_position(PhysicalPosition position) = 0;
    virtual Result<void> set_size(PhysicalSize size) = 0;
    virtual Result<bool> is_maximized() = 0;
    virtual Result<bool> is_minimized() = 0;
    virtual Result<PhysicalPosition> inner_position() = 0;
    virtual Result<PhysicalPosition> outer_position() = 0;
    virtual Result<PhysicalSize> inner_size() = 0;
    virtual Result<void> close() = 0;
    virtual Result<void> destroy() = 0;
    virtual Result<NativeWindow> native_handle() = 0;
    virtual Result<void> navigate(const Url& address) = 0;
    virtual Result<void> with_webview(std::function<void(WebViewController&)> code) = 0;
    virtual Result<void> on_window_event(WindowEventListener listener) = 0;
};

// A call from a page, as the backend received it.
struct InvokeMessage {
    std::string command;
    InvokeBody body;
    std::string page_address;  // the calling main frame's address
    std::string window_label;
    std::string webview_label;
    ReplyChannel reply;
};

// What the backend calls in the core.
class PlatformHost {
public:
    virtual ~PlatformHost() = default;
    // Once, when the event loop has started.
    virtual void on_loop_started() = 0;
    // On the event-loop thread, for every page call.
    virtual void on_invoke(InvokeMessage message) = 0;
    // On the event-loop thread, for every later start that handed over.
    virtual void on_second_instance(std::vector<std::string> args, std::string working_directory) = 0;
    // For every request on the local page host (any thread).
    virtual LocalPageResponse on_local_page_request(std::string_view path_and_query) = 0;
    [[nodiscard]] virtual const AppContext& context() const = 0;
};

enum class InstanceRole { primary, handed_over };

class Platform {
public:
    virtual ~Platform() = default;

    // Creates the event loop on the calling thread.
    virtual Result<void> create_event_loop(PlatformHost& host) = 0;
    // Becomes the running instance, or hands the arguments and working directory over to it.
    virtual Result<InstanceRole> acquire_single_instance(const std::string& identifier) = 0;
    // Runs the loop. A value: the loop ended with that exit code. None: a test backend handed
    // control back to its driver.
    virtual std::optional<int> run() = 0;
    virtual Result<void> exit(int code) = 0;
    virtual void cleanup() = 0;

    [[nodiscard]] virtual const std::vector<std::string>& args() const = 0;
    [[nodiscard]] virtual const LocalPageOrigin& local_page_origin() const = 0;

    virtual Result<std::shared_ptr<WindowImpl>> build_window(WindowConfig config) = 0;
    // Thread-safe.
    virtual std::vector<std::shared_ptr<WindowImpl>> windows() = 0;
    virtual Result<std::vector<Monitor>> monitors() = 0;

    virtual Result<std::filesystem::path> local_data_dir() = 0;
    virtual Result<std::filesystem::path> temp_dir() = 0;
    virtual Result<void> open_with_default_handler(std::string_view address) = 0;
    virtual Result<void> start_program(const std::filesystem::path& program, std::span<const std::string> args) = 0;
    virtual registry::Registry& registry() = 0;
    virtual MessageBoxAnswer message_box(const MessageBoxSpec& spec) = 0;
    virtual std::optional<std::filesystem::path> save_dialog(const SaveDialogRequest& request) = 0;
};

// Defined by each backend library.
std::unique_ptr<Platform> make_platform();

}  // namespace fw

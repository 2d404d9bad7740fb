#pragma once

// A fake window: recorded state, a call log, operations a test can make fail, its events and
// its web view. Window state is the loop thread's: operations from other threads are carried
// to the loop (and wait there until the test pumps it); the driver's methods are for the loop
// thread, which is the test's.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/fake/webview.hpp"
#include "framework/platform.hpp"

namespace fw::fake {

class FakePlatform;

enum class Op {
    unminimize,
    show,
    set_focus,
    set_title,
    maximize,
    set_position,
    set_size,
    is_maximized,
    is_minimized,
    inner_position,
    outer_position,
    inner_size,
    close,
    destroy,
    native_handle,
    navigate,
    with_webview,
    on_window_event,
};
[[nodiscard]] std::string_view op_name(Op op);

struct WindowState {
    PhysicalPosition outer_position;  // the frame's top-left corner
    PhysicalPosition frame_offset;    // inner position minus outer position
    PhysicalSize inner_size;
    bool maximized = false;
    bool minimized = false;
    bool visible = false;
    bool focused = false;
    std::string title;
    bool destroyed = false;
    NativeWindow native_handle = 0;
};

// A WindowConfig without its handlers, as build_window received it.
struct BuildRequest {
    std::string label;
    std::string address;
    std::string title;
    std::optional<LogicalSize> inner_size;
    std::optional<LogicalPosition> position;
    bool visible = true;
    bool center = false;
    std::shared_ptr<const void> opener;
};

class FakeWindow final : public WindowImpl, public std::enable_shared_from_this<FakeWindow> {
public:
    FakeWindow(std::weak_ptr<FakePlatform> platform, WindowConfig config, WindowState state,
               std::map<Op, Error> failures, WebViewOptions webview);

    [[nodiscard]] const std::string& label() const override { return config_.label; }
    Result<void> unminimize() override;
    Result<void> show() override;
    Result<void> set_focus() override;
    Result<void> set_title(const std::string& title) override;
    Result<void> maximize() override;
    Result<void> set_position(PhysicalPosition position) override;
    Result<void> set_size(PhysicalSize size) override;
    Result<bool> is_maximized() override;
    Result<bool> is_minimized() override;
    Result<PhysicalPosition> inner_position() override;
    Result<PhysicalPosition> outer_position() override;
    Result<PhysicalSize> inner_size() override;
    // Queues the close request to the loop.
    Result<void> close() override;
    Result<void> destroy() override;
    Result<NativeWindow> native_handle() override;
    // Through the window's navigation handler, as the engine's navigation start.
    Result<void> navigate(const Url& address) override;
    Result<void> with_webview(std::function<void(WebViewController&)> code) override;
    // Queues the registration to the loop.
    Result<void> on_window_event(WindowEventListener listener) override;

    // The driver's side.
    WindowState& state() { return state_; }
    [[nodiscard]] const WindowConfig& config() const { return config_; }
    FakeWebView& webview() { return webview_; }
    // Every operation called, in order, by name (op_name), failed ones included.
    [[nodiscard]] const std::vector<std::string>& calls() const { return calls_; }
    void clear_calls() { calls_.clear(); }
    void fail(Op op, Error error = {0, "the window operation failed"});
    void succeed(Op op);
    [[nodiscard]] std::size_t listeners() const { return listeners_.size(); }

    // Delivers an event to the registered listeners, now.
    void emit(const WindowEvent& event);
    // The user's close: CloseRequested now, then destroyed unless a listener prevented it.
    void close_by_user();
    // Lets the page's navigation handler decide; an allowed address becomes the source.
    bool navigate_page(const Url& address);
    // Destroyed now: Destroyed delivered, then the window leaves the platform's list.
    void destroy_now();
    // Drops every handler and listener (they may hold the window or the application).
    void release();

private:
    template <class T, class Body>
    Result<T> run(Op op, Body body);

    std::weak_ptr<FakePlatform> platform_;
    WindowConfig config_;
    WindowState state_;
    FakeWebView webview_;
    std::vector<std::string> calls_;
    std::map<Op, Error> failures_;
    std::vector<WindowEventListener> listeners_;
};

}  // namespace fw::fake

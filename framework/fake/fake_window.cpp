/*
 * Plays a native window as plain state that is read and changed on the event loop thread. The
 * WindowImpl operations go through run(), which logs the call, applies injected failures and
 * refuses a destroyed window before touching state_. Closing by the user, page navigation and
 * destruction have their own methods, which the operations reuse and which expect to be on the
 * loop thread already. Events reach the listeners through emit(), and release() finally cuts the
 * handlers loose so that they stop keeping the application alive.
 */
#include "framework/fake.hpp"
#include "loop.hpp"

namespace fw::fake {

std::string_view op_name(Op op) {
    switch (op) {
        case Op::unminimize: return "unminimize";
        case Op::show: return "show";
        case Op::set_focus: return "set_focus";
        case Op::set_title: return "set_title";
        case Op::maximize: return "maximize";
        case Op::set_position: return "set_position";
        case Op::set_size: return "set_size";
        case Op::is_maximized: return "is_maximized";
        case Op::is_minimized: return "is_minimized";
        case Op::inner_position: return "inner_position";
        case Op::outer_position: return "outer_position";
        case Op::inner_size: return "inner_size";
        case Op::close: return "close";
        case Op::destroy: return "destroy";
        case Op::native_handle: return "native_handle";
        case Op::navigate: return "navigate";
        case Op::with_webview: return "with_webview";
        case Op::on_window_event: return "on_window_event";
    }
    // Reached only by a value outside the enumeration, since the cases return directly.
    return "unknown";
}

FakeWindow::FakeWindow(std::weak_ptr<FakePlatform> platform, WindowConfig config, WindowState state,
                       std::map<Op, Error> failures, WebViewOptions webview)
    : platform_(std::move(platform)), config_(std::move(config)), state_(std::move(state)),
      webview_(std::move(webview)), failures_(std::move(failures)) {}

// Logs the call and answers an injected failure; the body runs on the loop thread and owns
// what it uses (the window itself through `self`).
template <class T, class Body>
Result<T> FakeWindow::run(Op op, Body body) {
    // The window holds its platform weakly, so it can outlive it; calls then fail here and are not
    // logged.
    auto platform = platform_.lock();
    if (!platform) {
        // Qualified because the member fail() would otherwise hide the free function.
        return fw::fail(0, "the application has ended");
    }
    return platform->loop().call<T>([self = shared_from_this(), op, body = std::move(body)]() -> Result<T> {
        self->calls_.emplace_back(op_name(op));
        // Checked before the destroyed flag, so an injected error is what the caller sees even on
        // a destroyed window. It stays until succeed() is called.
        if (auto failure = self->failures_.find(op); failure != self->failures_.end()) {
            return std::unexpected(failure->second);
        }
        if (self->state_.destroyed) {
            return fw::fail(0, "the window was destroyed");
        }
        return body(*self);
    });
}

Result<void> FakeWindow::unminimize() {
    return run<void>(Op::unminimize, [](FakeWindow& w) -> Result<void> {
        // Clears only this flag; a window that was maximized stays maximized.
        w.state_.minimized = false;
        return {};
    });
}

Result<void> FakeWindow::show() {
    return run<void>(Op::show, [](FakeWindow& w) -> Result<void> {
        w.state_.visible = true;
        return {};
    });
}

Result<void> FakeWindow::set_focus() {
    return run<void>(Op::set_focus, [](FakeWindow& w) -> Result<void> {
        // Other windows keep their own focused flag; nothing here moves focus away from them.
        w.state_.focused = true;
        return {};
    });
}

Result<void> FakeWindow::set_title(const std::string& title) {
    return run<void>(Op::set_title, [title](FakeWindow& w) -> Result<void> {
        w.state_.title = title;
        return {};
    });
}

Result<void> FakeWindow::maximize() {
    return run<void>(Op::maximize, [](FakeWindow& w) -> Result<void> {
        w.state_.maximized = true;
        return {};
    });
}

Result<void> FakeWindow::set_position(PhysicalPosition position) {
    return run<void>(Op::set_position, [position](FakeWindow& w) -> Result<void> {
        // Moves the outer corner; inner_position() follows because it is computed from this one.
        w.state_.outer_position = position;
        return {};
    });
}

Result<void> FakeWindow::set_size(PhysicalSize size) {
    return run<void>(Op::set_size, [size](FakeWindow& w) -> Result<void> {
        // Stores the size of the content area, without the frame.
        w.state_.inner_size = size;
        return {};
    });
}

Result<bool> FakeWindow::is_maximized() {
    return run<bool>(Op::is_maximized, [](FakeWindow& w) -> Result<bool> { return w.state_.maximized; });
}

Result<bool> FakeWindow::is_minimized() {
    return run<bool>(Op::is_minimized, [](FakeWindow& w) -> Result<bool> { return w.state_.minimized; });
}

Result<PhysicalPosition> FakeWindow::inner_position() {
    return run<PhysicalPosition>(Op::inner_position, [](FakeWindow& w) -> Result<PhysicalPosition> {
        auto [x, y] = w.state_.outer_position;
        // Only the outer position is stored. With outer (100, 50) and a frame offset of (8, 31)
        // the result is (108, 81).
        return PhysicalPosition{x + w.state_.frame_offset.x, y + w.state_.frame_offset.y};
    });
}

Result<PhysicalPosition> FakeWindow::outer_position() {
    return run<PhysicalPosition>(Op::outer_position,
                                 [](FakeWindow& w) -> Result<PhysicalPosition> { return w.state_.outer_position; });
}

Result<PhysicalSize> FakeWindow::inner_size() {
    return run<PhysicalSize>(Op::inner_size,
                             [](FakeWindow& w) -> Result<PhysicalSize> { return w.state_.inner_size; });
}

Result<void> FakeWindow::close() {
    return run<void>(Op::close, [](FakeWindow& w) -> Result<void> {
        auto platform = w.platform_.lock();
        // Posted rather than run here, so close() returns before the listeners hear of it. Success
        // means only that the request was queued; a listener may still prevent the close.
        if (!platform || !platform->loop().post([self = w.shared_from_this()] { self->close_by_user(); })) {
            return fw::fail(0, "the event loop has ended");
        }
        return {};
    });
}

Result<void> FakeWindow::destroy() {
    return run<void>(Op::destroy, [](FakeWindow& w) -> Result<void> {
        // Unlike close(), this takes effect within the call and asks no listener.
        w.destroy_now();
        return {};
    });
}

Result<NativeWindow> FakeWindow::native_handle() {
    return run<NativeWindow>(Op::native_handle,
                             [](FakeWindow& w) -> Result<NativeWindow> { return w.state_.native_handle; });
}

Result<void> FakeWindow::navigate(const Url& address) {
    return run<void>(Op::navigate, [address](FakeWindow& w) -> Result<void> {
        // The result is ignored, so the call succeeds even when the navigation handler refuses the
        // address; the source then stays as it was.
        w.navigate_page(address);
        return {};
    });
}

Result<void> FakeWindow::with_webview(std::function<void(WebViewController&)> code) {
    return run<void>(Op::with_webview, [code = std::move(code)](FakeWindow& w) -> Result<void> {
        // Runs on the loop thread. The reference belongs to the window, so the code must not keep
        // it beyond the window's life.
        code(w.webview_);
        return {};
    });
}

Result<void> FakeWindow::on_window_event(WindowEventListener listener) {
    return run<void>(Op::on_window_event, [listener = std::move(listener)](FakeWindow& w) -> Result<void> {
        auto platform = w.platform_.lock();
        // Registration is queued too, so the listener misses events sent before the loop reaches
        // this task. The closure holds the window strongly until then.
        if (!platform || !platform->loop().post([self = w.shared_from_this(), listener] {
                self->listeners_.push_back(listener);
            })) {
            return fw::fail(0, "the event loop has ended");
        }
        return {};
    });
}

// The map has no lock and run() reads it on the loop thread, so change it there or while no call
// is under way.
void FakeWindow::fail(Op op, Error error) {
    failures_.insert_or_assign(op, std::move(error));
}

void FakeWindow::succeed(Op op) {
    failures_.erase(op);
}

void FakeWindow::emit(const WindowEvent& event) {
    auto listeners = listeners_;  // a listener may register more, or destroy the window
    for (auto& listener : listeners) {
        listener(event);
    }
}

void FakeWindow::close_by_user() {
    if (state_.destroyed) {
        return;
    }
    bool prevented = false;
    // The callback writes to a local variable, so a listener may call it only during this event.
    // One listener is enough to prevent the close, and the others are still told.
    emit(CloseRequested{[&prevented] { prevented = true; }});
    if (!prevented) {
        // If a listener has already destroyed the window, destroy_now() returns at its own check
        // and Destroyed is not sent twice.
        destroy_now();
    }
}

bool FakeWindow::navigate_page(const Url& address) {
    // Copied so that the function survives if it leads to release() while it is running.
    auto handler = config_.on_navigation;
    // Without a handler each address is allowed. A refusal returns before the source is changed.
    if (handler && !handler(address)) {
        return false;
    }
    webview_.set_current_source(address.href());
    return true;
}

void FakeWindow::destroy_now() {
    if (state_.destroyed) {
        return;
    }
    // Set before the event goes out: a listener that destroys or closes the window again then
    // returns early instead of recursing.
    state_.destroyed = true;
    state_.visible = false;
    emit(Destroyed{});
    if (auto platform = platform_.lock()) {
        // Told last, after the listeners have heard Destroyed. This step is skipped when the
        // platform is already gone.
        platform->window_destroyed(*this);
    }
}

void FakeWindow::release() {
    // Moved out first: destroying a handler may let go of the application, which may come back here.
    auto listeners = std::move(listeners_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    listeners_.clear();
    // The swaps leave config_ with the handlers of a default WindowConfig, while the old ones sit
    // in this local until the function returns. By the time they are destroyed the window no
    // longer refers to them, so a nested release() finds nothing left to free.
    WindowConfig handlers;
    std::swap(handlers.on_navigation, config_.on_navigation);
    std::swap(handlers.on_new_window, config_.on_new_window);
    std::swap(handlers.on_document_title_changed, config_.on_document_title_changed);
    webview_.release();
}

}  // namespace fw::fake

/*
 * Plays a web view whose core, settings, accelerator-key and autofill interfaces are all the one
 * FakeWebView object. Calls from the shell are logged by name, and most go through check(), which
 * can answer with an injected failure before any state changes. Handlers registered by the shell
 * are kept until release(), and a test fires them with the raise methods, which hand back what
 * each handler answered. Nothing here locks, so calls have to stay on one thread.
 */
#include "framework/fake/webview.hpp"

namespace fw::fake {
namespace {

// Holds a reference to the outcome, so it is valid only during the raise that made it; a handler
// must not keep the pointer.
class FakeNavigationCompletedArgs final : public NavigationCompletedArgs {
public:
    explicit FakeNavigationCompletedArgs(const NavigationOutcome& outcome) : outcome_(outcome) {}
    Result<bool> is_success() const override { return outcome_.is_success; }
    Result<int> web_error_status() const override { return outcome_.web_error_status; }
    Result<int> http_status_code() const override {
        if (!outcome_.http_status) {
            // A missing HTTP status is answered as a failure, not as status 0, so handlers have to
            // cope with the error path.
            return fail(0x80004002, "No such interface supported");
        }
        return *outcome_.http_status;
    }

private:
    const NavigationOutcome& outcome_;
};

}  // namespace

std::string_view web_op_name(WebOp op) {
    switch (op) {
        case WebOp::core_webview: return "core_webview";
        case WebOp::settings: return "settings";
        case WebOp::source: return "source";
        case WebOp::add_window_close_requested: return "add_window_close_requested";
        case WebOp::add_navigation_completed: return "add_navigation_completed";
        case WebOp::set_browser_accelerator_keys_enabled: return "set_browser_accelerator_keys_enabled";
        case WebOp::set_general_autofill_enabled: return "set_general_autofill_enabled";
        case WebOp::set_password_autosave_enabled: return "set_password_autosave_enabled";
    }
    return "unknown";
}

// Each web view allocates its own environment object, so two of them differ by pointer even though
// both hold 0.
FakeWebView::FakeWebView(WebViewOptions options)
    : options_(std::move(options)), environment_(std::make_shared<const int>(0)) {}

// Logs first, so a call that is made to fail still shows up in the log. An injected failure
// repeats on each call until succeed() removes it.
Result<void> FakeWebView::check(WebOp op) {
    calls_.emplace_back(web_op_name(op));
    if (auto failure = options_.failures.find(op); failure != options_.failures.end()) {
        return std::unexpected(failure->second);
    }
    return {};
}

Result<CoreWebView*> FakeWebView::core_webview() {
    if (auto checked = check(WebOp::core_webview); !checked) {
        return std::unexpected(checked.error());
    }
    // The pointer is this object itself and carries no ownership; it is good only while the web
    // view lives.
    return static_cast<CoreWebView*>(this);
}

Result<WebViewSettings*> FakeWebView::settings() {
    if (auto checked = check(WebOp::settings); !checked) {
        return std::unexpected(checked.error());
    }
    return static_cast<WebViewSettings*>(this);
}

Result<std::string> FakeWebView::source() {
    if (auto checked = check(WebOp::source); !checked) {
        return std::unexpected(checked.error());
    }
    return source_;
}

Result<void> FakeWebView::add_window_close_requested(WindowCloseRequestedHandler handler) {
    auto checked = check(WebOp::add_window_close_requested);
    // On an injected failure the handler is dropped, so later raises will not reach it.
    if (checked) {
        close_handlers_.push_back(std::move(handler));
    }
    return checked;
}

Result<void> FakeWebView::add_navigation_completed(NavigationCompletedHandler handler) {
    auto checked = check(WebOp::add_navigation_completed);
    if (checked) {
        completed_handlers_.push_back(std::move(handler));
    }
    return checked;
}

// Null means the feature is missing. The call is logged but has no WebOp, so a failure can be
// injected only into the setter behind it.
AcceleratorKeySettings* FakeWebView::accelerator_keys() {
    calls_.emplace_back("accelerator_keys");
    return options_.features.has_settings3 ? this : nullptr;
}

AutofillSettings* FakeWebView::autofill() {
    calls_.emplace_back("autofill");
    return options_.features.has_settings4 ? this : nullptr;
}

Result<void> FakeWebView::set_browser_accelerator_keys_enabled(bool enabled) {
    auto checked = check(WebOp::set_browser_accelerator_keys_enabled);
    // A failed setter leaves the old value, so a test can tell a refused change from an applied
    // one.
    if (checked) {
        accelerator_keys_ = enabled;
    }
    return checked;
}

Result<void> FakeWebView::set_general_autofill_enabled(bool enabled) {
    auto checked = check(WebOp::set_general_autofill_enabled);
    if (checked) {
        general_autofill_ = enabled;
    }
    return checked;
}

Result<void> FakeWebView::set_password_autosave_enabled(bool enabled) {
    auto checked = check(WebOp::set_password_autosave_enabled);
    if (checked) {
        password_autosave_ = enabled;
    }
    return checked;
}

// Replaces an earlier failure for the same operation and takes effect from the next call.
void FakeWebView::fail(WebOp op, Error error) {
    options_.failures.insert_or_assign(op, std::move(error));
}

void FakeWebView::succeed(WebOp op) {
    options_.failures.erase(op);
}

std::vector<Result<void>> FakeWebView::raise_window_close_requested() {
    // The copy also keeps the running closure alive if a handler leads to release().
    auto handlers = close_handlers_;  // a handler may register more
    std::vector<Result<void>> answers;
    // A failing handler does not stop the rest; answers come back in registration order.
    for (auto& handler : handlers) {
        answers.push_back(handler());
    }
    return answers;
}

std::vector<Result<void>> FakeWebView::raise_navigation_completed(const NavigationOutcome& outcome) {
    auto handlers = completed_handlers_;
    FakeNavigationCompletedArgs args(outcome);
    std::vector<Result<void>> answers;
    for (auto& handler : handlers) {
        answers.push_back(handler(this, &args));
    }
    return answers;
}

// Handlers may own objects that lead back to this web view; dropping them breaks such a cycle.
void FakeWebView::release() {
    close_handlers_.clear();
    completed_handlers_.clear();
}

}  // namespace fw::fake

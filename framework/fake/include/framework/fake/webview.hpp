#pragma once

// The fake engine objects behind with_webview: one object per window plays the controller, the
// core web view, its settings and both optional settings extensions.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/webview.hpp"

namespace fw::fake {

// The engine calls a test can make fail.
enum class WebOp {
    core_webview,
    settings,
    source,
    add_window_close_requested,
    add_navigation_completed,
    set_browser_accelerator_keys_enabled,
    set_general_autofill_enabled,
    set_password_autosave_enabled,
};
[[nodiscard]] std::string_view web_op_name(WebOp op);

// E_FAIL with the system's wording.
[[nodiscard]] inline Error unspecified_error() {
    return {e_fail, "Unspecified error"};
}

// Which settings extensions the engine has (an older runtime lacks them).
struct WebViewFeatures {
    bool has_settings3 = true;  // browser accelerator keys
    bool has_settings4 = true;  // autofill and password autosave
};

// How a navigation finished, as the completed handlers read it.
struct NavigationOutcome {
    Result<bool> is_success = true;
    Result<int> web_error_status = web_error_status::unknown;
    std::optional<int> http_status;  // none: the engine cannot tell (no Args2 interface)
};

struct WebViewOptions {
    WebViewFeatures features;
    std::map<WebOp, Error> failures;
};

class FakeWebView final : public WebViewController,
                          public CoreWebView,
                          public WebViewSettings,
                          public AcceleratorKeySettings,
                          public AutofillSettings {
public:
    explicit FakeWebView(WebViewOptions options);

    // The engine's side.
    Result<CoreWebView*> core_webview() override;
    Result<WebViewSettings*> settings() override;
    Result<std::string> source() override;
    Result<void> add_window_close_requested(WindowCloseRequestedHandler handler) override;
    Result<void> add_navigation_completed(NavigationCompletedHandler handler) override;
    AcceleratorKeySettings* accelerator_keys() override;
    AutofillSettings* autofill() override;
    Result<void> set_browser_accelerator_keys_enabled(bool enabled) override;
    Result<void> set_general_autofill_enabled(bool enabled) override;
    Result<void> set_password_autosave_enabled(bool enabled) override;

    // The driver's side.
    [[nodiscard]] const std::string& current_source() const { return source_; }
    void set_current_source(std::string address) { source_ = std::move(address); }
    void set_features(WebViewFeatures features) { options_.features = features; }
    void fail(WebOp op, Error error = unspecified_error());
    void succeed(WebOp op);
    // Engine calls in order, by name (web_op_name, plus "accelerator_keys" and "autofill").
    [[nodiscard]] const std::vector<std::string>& calls() const { return calls_; }
    [[nodiscard]] std::optional<bool> browser_accelerator_keys_enabled() const { return accelerator_keys_; }
    [[nodiscard]] std::optional<bool> general_autofill_enabled() const { return general_autofill_; }
    [[nodiscard]] std::optional<bool> password_autosave_enabled() const { return password_autosave_; }
    [[nodiscard]] std::size_t close_requested_handlers() const { return close_handlers_.size(); }
    [[nodiscard]] std::size_t navigation_completed_handlers() const { return completed_handlers_.size(); }
    // The engine environment that windows opened from this page are made with.
    [[nodiscard]] const std::shared_ptr<const void>& environment() const { return environment_; }

    // Raise the events; each handler's answer, in registration order.
    std::vector<Result<void>> raise_window_close_requested();
    std::vector<Result<void>> raise_navigation_completed(const NavigationOutcome& outcome);

    // Drops every handler (they may hold the window or the application).
    void release();

private:
    Result<void> check(WebOp op);

    WebViewOptions options_;
    std::string source_ = "about:blank";
    std::vector<std::string> calls_;
    std::optional<bool> accelerator_keys_;
    std::optional<bool> general_autofill_;
    std::optional<bool> password_autosave_;
    std::vector<WindowCloseRequestedHandler> close_handlers_;
    std::vector<NavigationCompletedHandler> completed_handlers_;
    std::shared_ptr<const void> environment_;
};

}  // namespace fw::fake

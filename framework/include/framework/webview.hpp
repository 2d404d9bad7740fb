#pragma once

// The native web-view objects that code run against a window's web view receives. They mirror
// what the shell needs of WebView2 (controller, core web view, settings with the optional
// accelerator-key and autofill extensions, the close and navigation-completed events); each
// backend implements them over its own engine. Calls that may fail return fw::Result with an
// HRESULT-like code.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "framework/error.hpp"

namespace fw {

// WebView2's COREWEBVIEW2_WEB_ERROR_STATUS numbering.
namespace web_error_status {
inline constexpr int unknown = 0;
inline constexpr int certificate_common_name_incorrect = 1;
inline constexpr int certificate_expired = 2;
inline constexpr int client_certificate_contains_errors = 3;
inline constexpr int certificate_revoked = 4;
inline constexpr int certificate_is_invalid = 5;
inline constexpr int server_unreachable = 6;
inline constexpr int timeout = 7;
inline constexpr int error_http_invalid_server_response = 8;
inline constexpr int connection_aborted = 9;
inline constexpr int connection_reset = 10;
inline constexpr int disconnected = 11;
inline constexpr int cannot_connect = 12;
inline constexpr int host_name_not_resolved = 13;
inline constexpr int operation_canceled = 14;
}  // namespace web_error_status

// Browser accelerator keys (the Settings3 extension).
class AcceleratorKeySettings {
public:
    virtual ~AcceleratorKeySettings() = default;
    virtual Result<void> set_browser_accelerator_keys_enabled(bool enabled) = 0;
};

// General autofill and password autosave (the Settings4 extension).
class AutofillSettings {
public:
    virtual ~AutofillSettings() = default;
    virtual Result<void> set_general_autofill_enabled(bool enabled) = 0;
    virtual Result<void> set_password_autosave_enabled(bool enabled) = 0;
};

class WebViewSettings {
public:
    virtual ~WebViewSettings() = default;
    // None when the engine has no such knob.
    virtual AcceleratorKeySettings* accelerator_keys() = 0;
    virtual AutofillSettings* autofill() = 0;
};

// The arguments of a finished navigation.
class NavigationCompletedArgs {
public:
    virtual ~NavigationCompletedArgs() = default;
    virtual Result<bool> is_success() const = 0;
    virtual Result<int> web_error_status() const = 0;
    // The main resource's HTTP status; an error when the engine cannot tell.
    virtual Result<int> http_status_code() const = 0;
};

class CoreWebView;

// Handlers answer success or the failure they hand back to the engine.
using NavigationCompletedHandler =
    std::function<Result<void>(CoreWebView* sender, const NavigationCompletedArgs* args)>;
using WindowCloseRequestedHandler = std::function<Result<void>()>;

class CoreWebView {
public:
    virtual ~CoreWebView() = default;
    virtual Result<WebViewSettings*> settings() = 0;
    // The web view's current address.
    virtual Result<std::string> source() = 0;
    virtual Result<void> add_window_close_requested(WindowCloseRequestedHandler handler) = 0;
    virtual Result<void> add_navigation_completed(NavigationCompletedHandler handler) = 0;
};

class WebViewController {
public:
    virtual ~WebViewController() = default;
    virtual Result<CoreWebView*> core_webview() = 0;
};

}  // namespace fw

#pragma once

// The web-view stand-ins over one WebKitWebView. WebKitGTK has no accelerator-key, autofill or
// password-autosave settings, so those extensions are reported absent.

#include "framework/webview.hpp"

namespace fw::gtk {

class GtkWindowImpl;

class GtkWebViewSettings final : public WebViewSettings {
public:
    AcceleratorKeySettings* accelerator_keys() override { return nullptr; }
    AutofillSettings* autofill() override { return nullptr; }
};

class GtkCoreWebView final : public CoreWebView {
public:
    explicit GtkCoreWebView(GtkWindowImpl& window) : window_(window) {}
    Result<WebViewSettings*> settings() override;
    Result<std::string> source() override;
    Result<void> add_window_close_requested(WindowCloseRequestedHandler handler) override;
    Result<void> add_navigation_completed(NavigationCompletedHandler handler) override;

private:
    GtkWindowImpl& window_;
    GtkWebViewSettings settings_;
};

class GtkWebViewController final : public WebViewController {
public:
    explicit GtkWebViewController(GtkWindowImpl& window) : window_(window), core_(window) {}
    Result<CoreWebView*> core_webview() override;
    [[nodiscard]] GtkCoreWebView& core() { return core_; }

private:
    GtkWindowImpl& window_;
    GtkCoreWebView core_;
};

// What a finished main-frame load reports.
struct LoadOutcome {
    bool success = true;
    int web_error_status = 0;
    int http_status = 0;
};

class GtkNavigationCompletedArgs final : public NavigationCompletedArgs {
public:
    explicit GtkNavigationCompletedArgs(LoadOutcome outcome) : outcome_(outcome) {}
    Result<bool> is_success() const override { return outcome_.success; }
    Result<int> web_error_status() const override { return outcome_.web_error_status; }
    // 0 when no response arrived (WebView2 reports 0 then as well).
    Result<int> http_status_code() const override { return outcome_.http_status; }

private:
    LoadOutcome outcome_;
};

}  // namespace fw::gtk

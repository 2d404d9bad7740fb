/*
 * Answers the shell's web-view calls by forwarding them to the owning window. Each call first
 * checks that the window is alive and otherwise returns the same invalid-state error, so a closed
 * window is reported as a failure and its state isn't touched.
 */
#include "webview_objects.hpp"

#include "gtk_window.hpp"

namespace fw::gtk {

namespace {

// HRESULT_FROM_WIN32(ERROR_INVALID_STATE), WebView2's answer once its web view is closed.
constexpr std::int64_t e_invalid_state = 0x8007139F;

Error closed() { return Error{e_invalid_state, "The group or resource is not in the correct state to perform the requested operation."}; }

}  // namespace

Result<CoreWebView*> GtkWebViewController::core_webview() {
    if (!window_.alive()) return std::unexpected(closed());
    // Points to a member of the controller, so it must not outlive it.
    return &core_;
}

Result<WebViewSettings*> GtkCoreWebView::settings() {
    if (!window_.alive()) return std::unexpected(closed());
    return &settings_;
}

Result<std::string> GtkCoreWebView::source() {
    if (!window_.alive()) return std::unexpected(closed());
    return window_.current_source();
}

Result<void> GtkCoreWebView::add_window_close_requested(WindowCloseRequestedHandler handler) {
    // After closing, the handler is not stored and will not run.
    if (!window_.alive()) return std::unexpected(closed());
    window_.add_close_hook(std::move(handler));
    return {};
}

Result<void> GtkCoreWebView::add_navigation_completed(NavigationCompletedHandler handler) {
    if (!window_.alive()) return std::unexpected(closed());
    window_.add_completed_hook(std::move(handler));
    return {};
}

}  // namespace fw::gtk

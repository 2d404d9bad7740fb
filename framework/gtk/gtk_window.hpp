#pragma once

// One native window with its single web view. Every public operation may be called from any
// thread: off the loop thread it is posted to the loop, and queries wait for the answer.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "framework/platform.hpp"
#include "webview_objects.hpp"

namespace fw::gtk {

class GtkPlatform;
struct PendingPopup;

// Where a view keeps its window, for the signals of its resources.
inline constexpr const char* window_key = "fw-window";

class GtkWindowImpl final : public WindowImpl, public std::enable_shared_from_this<GtkWindowImpl> {
public:
    // On the loop thread. `view` is the page's pre-made view for a window it opened, else null.
    GtkWindowImpl(GtkPlatform& platform, WindowConfig config, WebKitWebView* view);
    ~GtkWindowImpl() override;
    GtkWindowImpl(const GtkWindowImpl&) = delete;
    GtkWindowImpl& operator=(const GtkWindowImpl&) = delete;

    // Connects the signals and loads the address; separate from the constructor because the
    // handlers need shared_from_this().
    void start(const WindowConfig& config, PendingPopup* popup);

    [[nodiscard]] const std::string& label() const override { return label_; }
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
    Result<void> close() override;
    Result<void> destroy() override;
    Result<NativeWindow> native_handle() override;
    Result<void> navigate(const Url& address) override;
    Result<void> with_webview(std::function<void(WebViewController&)> code) override;
    Result<void> on_window_event(WindowEventListener listener) override;

    // Loop thread only.
    [[nodiscard]] bool alive() const { return window_ != nullptr; }
    [[nodiscard]] WebKitWebView* view() const { return view_; }
    [[nodiscard]] GtkWindow* gtk_window() const { return GTK_WINDOW(window_); }
    [[nodiscard]] std::string current_source() const;
    void add_close_hook(WindowCloseRequestedHandler handler) { close_hooks_.push_back(std::move(handler)); }
    void add_completed_hook(NavigationCompletedHandler handler) { completed_hooks_.push_back(std::move(handler)); }

private:
    friend struct WindowSignals;
    friend struct ViewSignals;
    friend struct PopupSignals;

    template <class T, class F>
    Result<T> on_loop(F work);

    void emit(const WindowEvent& event);
    void request_close();
    void on_destroyed();
    void track_geometry();

    // Web-view side (webview_events.cpp).
    void connect_view_signals();
    bool decide_navigation(WebKitPolicyDecision* decision);
    bool main_frame_allowed(const char* uri);
    void check_main_frame(const char* uri);
    void load_changed(WebKitLoadEvent event);
    void load_failed(const char* failing_uri, GError* error);
    void finish_load();
    GtkWidget* create_popup(WebKitNavigationAction* action);
    void popup_ready(PendingPopup& popup);
    void adopt_popup(PendingPopup& popup);
    void title_changed();
    void close_requested_by_page();
    bool user_message(WebKitUserMessage* message);

    GtkPlatform& platform_;
    std::string label_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;

    NavigationHandler on_navigation_;
    NewWindowHandler on_new_window_;
    DocumentTitleHandler on_title_;
    std::vector<WindowEventListener> listeners_;
    std::vector<WindowCloseRequestedHandler> close_hooks_;
    std::vector<NavigationCompletedHandler> completed_hooks_;
    GtkWebViewController controller_;

    std::optional<PhysicalPosition> last_position_;
    std::optional<PhysicalSize> last_size_;

    // The main frame's load in progress.
    struct Load {
        bool failed = false;
        bool refused = false;  // stopped by the navigation handler
        int web_error_status = 0;
        int http_status = 0;
        std::string failing_uri;
        GTlsCertificateFlags tls_errors = static_cast<GTlsCertificateFlags>(0);
    } load_;
};

}  // namespace fw::gtk

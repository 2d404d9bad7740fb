// The web view's side of a window: the navigation handler, new windows, title, the page's
// window.close() and finished loads.

#include <string_view>

#include "gtk_platform.hpp"
#include "gtk_window.hpp"
#include "load_error.hpp"
#include "popup_features.hpp"

namespace fw::gtk {

namespace {

// Schemes that a frame can load. WebKitGTK's navigation decisions do not say whether the main
// frame or a subframe navigates, so navigations to these are let through here, and the main
// frame's are put to the navigation handler once its main resource starts loading, and again at
// every redirect hop (a subframe's never are). Other schemes (mailto and the like) never load in
// any frame and go to the handler at once.
bool frame_loadable(std::string_view uri, const LocalPageOrigin& local) {
    auto colon = uri.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme(uri.substr(0, colon));
    for (auto& c : scheme) c = static_cast<char>(g_ascii_tolower(c));
    return scheme == "http" || scheme == "https" || scheme == "about" || scheme == "data" || scheme == "blob" ||
           scheme == "file" || scheme == local.scheme;
}

}  // namespace

// C callbacks that pass WebKit's signals on to the window. The user data is the window itself,
// except in redirected, where it is the view.
struct ViewSignals {
    static gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer self) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            webkit_policy_decision_use(decision);  // "create" follows
            return TRUE;
        }
        // FALSE leaves the remaining decision type, responses, to WebKit's default handling.
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
        return static_cast<GtkWindowImpl*>(self)->decide_navigation(decision);
    }
    static void resource_started(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest* request,
                                 gpointer self) {
        if (resource != webkit_web_view_get_main_resource(view)) return;
        // Connecting with the view as the object drops the handler when the view is finalised,
        // even if the resource lives on. The window is therefore not passed along but read from
        // the view in redirected.
        g_signal_connect_object(resource, "sent-request", G_CALLBACK(redirected), view, static_cast<GConnectFlags>(0));
        static_cast<GtkWindowImpl*>(self)->check_main_frame(webkit_uri_request_get_uri(request));
    }
    static void redirected(WebKitWebResource* resource, WebKitURIRequest* request, WebKitURIResponse* response,
                           gpointer view) {
        // "sent-request" also fires for the first request, then without a response.
        // resource_started has already checked that one, so only real redirects go further.
        if (!response || resource != webkit_web_view_get_main_resource(WEBKIT_WEB_VIEW(view))) return;
        gpointer self = g_object_get_data(G_OBJECT(view), window_key);
        if (self) static_cast<GtkWindowImpl*>(self)->check_main_frame(webkit_uri_request_get_uri(request));
    }
    static void load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        static_cast<GtkWindowImpl*>(self)->load_changed(event);
    }
    static gboolean load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self) {
        static_cast<GtkWindowImpl*>(self)->load_failed(uri, error);
        return TRUE;  // WebKit's own error page never replaces what the shell decides
    }
    static gboolean tls_errors(WebKitWebView*, gchar*, GTlsCertificate*, GTlsCertificateFlags errors, gpointer self) {
        // Kept until load_failed, which needs the flags to work out the reported status.
        static_cast<GtkWindowImpl*>(self)->load_.tls_errors = errors;
        return FALSE;  // load-failed follows
    }
    static GtkWidget* create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
        return static_cast<GtkWindowImpl*>(self)->create_popup(action);
    }
    static void title(GObject*, GParamSpec*, gpointer self) { static_cast<GtkWindowImpl*>(self)->title_changed(); }
    static void close(WebKitWebView*, gpointer self) { static_cast<GtkWindowImpl*>(self)->close_requested_by_page(); }
    static gboolean user_message(WebKitWebView*, WebKitUserMessage* message, gpointer self) {
        return static_cast<GtkWindowImpl*>(self)->user_message(message);
    }
};

// A web view made for a page's window.open, before the shell has decided on it.
struct PopupSignals {
    // Turns the raw signal data into a shared owner, so the popup survives a handler that drops it
    // from the platform. It reads through the pointer first, so the handlers must be disconnected
    // before the popup is freed.
    static std::shared_ptr<PendingPopup> find(gpointer data) {
        auto* popup = static_cast<PendingPopup*>(data);
        return popup->platform->find_popup(popup);
    }
    // Answers every held decision, then disconnects before destroying the view so that destruction
    // can't call back into these handlers. drop_popup comes last and may release the platform's
    // share, so the caller must hold its own.
    static void discard(PendingPopup& popup) {
        for (auto* decision : popup.held) {
            webkit_policy_decision_ignore(decision);
            g_object_unref(decision);
        }
        popup.held.clear();
        g_signal_handlers_disconnect_by_data(popup.view, &popup);
        gtk_widget_destroy(GTK_WIDGET(popup.view));
        g_object_unref(popup.view);
        popup.platform->drop_popup(&popup);
    }
    static void ready(WebKitWebView*, gpointer data) {
        auto popup = find(data);
        if (!popup || popup->adopted) return;
        auto opener = popup->opener.lock();
        // popup_ready runs the shell's handler to its end, so adopted is final when it is read
        // below. If the opener is gone, nothing can adopt the view and it is discarded.
        if (opener && opener->alive()) opener->popup_ready(*popup);
        if (popup->adopted) {
            // adopt_popup has already released the decisions, the handlers and the view reference,
            // so only the platform's entry is left to remove.
            popup->platform->drop_popup(popup.get());
        } else {
            discard(*popup);
        }
    }
    static gboolean hold(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
        auto popup = find(data);
        if (!popup) return FALSE;
        // Returning TRUE with a reference held postpones the answer: the popup loads nothing
        // through this navigation until adopt_popup decides it or discard refuses it.
        popup->held.push_back(WEBKIT_POLICY_DECISION(g_object_ref(decision)));
        return TRUE;
    }
    static void closed(WebKitWebView*, gpointer data) {
        // Covers a page that closes itself before it was ever shown.
        if (auto popup = find(data); popup && !popup->adopted) discard(*popup);
    }
};

void GtkWindowImpl::connect_view_signals() {
    // A plain pointer without ownership, read by redirected. The handlers below hold the window
    // the same way.
    g_object_set_data(G_OBJECT(view_), window_key, this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(ViewSignals::decide_policy), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(ViewSignals::load_changed), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(ViewSignals::load_failed), this);
    g_signal_connect(view_, "load-failed-with-tls-errors", G_CALLBACK(ViewSignals::tls_errors), this);
    g_signal_connect(view_, "create", G_CALLBACK(ViewSignals::create), this);
    g_signal_connect(view_, "notify::title", G_CALLBACK(ViewSignals::title), this);
    g_signal_connect(view_, "close", G_CALLBACK(ViewSignals::close), this);
    g_signal_connect(view_, "user-message-received", G_CALLBACK(ViewSignals::user_message), this);
    g_signal_connect(view_, "resource-load-started", G_CALLBACK(ViewSignals::resource_started), this);
}

// Also used by adopt_popup for decisions held earlier. It returns true because the decision is
// answered on both paths; a missing address is let through.
bool GtkWindowImpl::decide_navigation(WebKitPolicyDecision* decision) {
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (!uri || frame_loadable(uri, platform_.local_page_origin()) || main_frame_allowed(uri)) {
        webkit_policy_decision_use(decision);
    } else {
        webkit_policy_decision_ignore(decision);
    }
    return true;
}

bool GtkWindowImpl::main_frame_allowed(const char* uri) {
    // Without a handler everything is allowed; with one, an address that can't be parsed is
    // refused without asking it.
    if (!on_navigation_) return true;
    auto url = Url::parse(uri ? uri : "");
    if (!url) return false;
    // Keeps the window alive while the handler runs, since the handler may give up the last other
    // reference.
    auto self = shared_from_this();
    return on_navigation_(*url);
}

// WebView2 asks before the first request and again for every redirect hop.
void GtkWindowImpl::check_main_frame(const char* uri) {
    // After a refusal, later hops of the same load are not put to the handler again; the reset at
    // WEBKIT_LOAD_STARTED lifts this.
    if (load_.refused) return;
    // alive() is asked after the handler, which may have closed the window; the view must not be
    // touched then.
    if (!main_frame_allowed(uri) && alive()) {
        // Set before stopping, because the stop surfaces as a load failure and load_failed reads
        // this flag.
        load_.refused = true;
        webkit_web_view_stop_loading(view_);
    }
}

void GtkWindowImpl::load_changed(WebKitLoadEvent event) {
    switch (event) {
        case WEBKIT_LOAD_STARTED:
            // Clears the refusal, failure, TLS flags and status of the previous load, so none of
            // them leak into this one's report.
            load_ = Load{};
            break;
        case WEBKIT_LOAD_REDIRECTED:
            break;
        case WEBKIT_LOAD_COMMITTED: {
            WebKitWebResource* resource = webkit_web_view_get_main_resource(view_);
            WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
            // Stays 0 when the main resource has no response.
            load_.http_status = response ? static_cast<int>(webkit_uri_response_get_status_code(response)) : 0;
            break;
        }
        // WebKit sends this event after a failure as well, so finish_load reports both outcomes.
        case WEBKIT_LOAD_FINISHED:
            finish_load();
            break;
    }
}

// Only records the failure; finish_load reports it when the finished event follows. A refused load
// counts as cancelled, whatever error WebKit gives.
void GtkWindowImpl::load_failed(const char* failing_uri, GError* error) {
    load_.failed = true;
    load_.failing_uri = failing_uri ? failing_uri : "";
    load_.web_error_status =
        load_.refused ? web_error_status::operation_canceled : web_error_status_for(error, load_.tls_errors);
}

void GtkWindowImpl::finish_load() {
    // The outcome is copied before any hook runs, so a hook that starts another load doesn't
    // change what later hooks see.
    GtkNavigationCompletedArgs args(LoadOutcome{!load_.failed, load_.web_error_status, load_.http_status});
    auto self = shared_from_this();
    // Iterating over a copy lets a hook add further hooks safely; those are first called for the
    // next load.
    auto hooks = completed_hooks_;
    for (auto& hook : hooks) {
        if (!alive()) break;
        (void)hook(&controller_.core(), &args);
    }
}

std::string GtkWindowImpl::current_source() const {
    // After a failure the address that failed is reported, not the one the view shows.
    if (load_.failed) return load_.failing_uri;
    const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
    return uri ? uri : "";
}

// Returning null tells WebKit that no window is opened. Otherwise the view stays hidden and
// undecided until "ready-to-show" leads to popup_ready.
GtkWidget* GtkWindowImpl::create_popup(WebKitNavigationAction* action) {
    if (!on_new_window_) return nullptr;
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    auto popup = std::make_shared<PendingPopup>();
    popup->platform = &platform_;
    popup->opener = weak_from_this();
    popup->address = uri && *uri ? uri : "about:blank";
    // WebKit requires the new view to be related to its opener. Sinking the floating reference
    // makes the popup its owner until adopt_popup or discard lets go.
    popup->view = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new_with_related_view(view_)));
    // Must come before the signals: their data is a raw pointer, the local share ends with this
    // method, and find looks the popup up in the platform.
    platform_.add_popup(popup);
    g_signal_connect(popup->view, "ready-to-show", G_CALLBACK(PopupSignals::ready), popup.get());
    g_signal_connect(popup->view, "decide-policy", G_CALLBACK(PopupSignals::hold), popup.get());
    g_signal_connect(popup->view, "close", G_CALLBACK(PopupSignals::closed), popup.get());
    return GTK_WIDGET(popup->view);
}

// The geometry is known only now, so the shell's new-window handler runs here.
void GtkWindowImpl::popup_ready(PendingPopup& popup) {
    auto url = Url::parse(popup.address);
    // Returning without adoption makes PopupSignals::ready discard the view.
    if (!url) return;
    GdkRectangle g;
    webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(popup.view), &g);
    NewWindowFeatures features =
        features_from_geometry({g.x, g.y, g.width, g.height}, gtk_widget_get_allocated_width(GTK_WIDGET(view_)),
                               gtk_widget_get_allocated_height(GTK_WIDGET(view_)));
    // Passes the waiting view to the handler. It has to be adopted before the handler returns, or
    // ready discards it.
    features.opener = platform_.find_popup(&popup);
    auto self = shared_from_this();
    (void)on_new_window_(*url, features);
}

void GtkWindowImpl::adopt_popup(PendingPopup& popup) {
    popup.adopted = true;
    // Removes only the handlers whose data is the popup; those connected with a window as data
    // stay.
    g_signal_handlers_disconnect_by_data(popup.view, &popup);
    auto held = std::move(popup.held);
    for (auto* decision : held) {
        // Replays the decision against the adopting window, so its navigation handler must be set
        // by now: without one, main_frame_allowed lets everything through.
        decide_navigation(decision);
        g_object_unref(decision);
    }
    g_object_unref(popup.view);  // the window holds it now
}

void GtkWindowImpl::title_changed() {
    if (!on_title_) return;
    const char* title = webkit_web_view_get_title(view_);
    on_title_(Window(shared_from_this()), title ? title : "");
}

void GtkWindowImpl::close_requested_by_page() {
    auto self = shared_from_this();
    // Copied, with the window held, because a hook may add hooks or close the window. Unlike in
    // finish_load, the remaining hooks still run after that.
    auto hooks = close_hooks_;
    for (auto& hook : hooks) (void)hook();
}

}  // namespace fw::gtk

/*
 * Runs one GTK top-level window around one WebKitWebView. The constructor builds the widgets;
 * start() then connects the signals and either loads the address or adopts a popup's view.
 * Operations that answer the caller go through on_loop, which checks on the loop that the window
 * still exists, while the signal handlers turn GTK signals into events for the listeners. Both
 * kinds of close end in on_destroyed, which nulls window_, so alive() turns false and later
 * operations fail with window_gone().
 */
#include "gtk_window.hpp"

#include <cmath>

#include "gtk_platform.hpp"
#include "loop.hpp"

namespace fw::gtk {

namespace {

// The framework's size for a window whose builder gave none.
constexpr int default_width = 800;
constexpr int default_height = 600;

Error window_gone() { return Error{e_fail, "the window has been destroyed"}; }

// Rounds to the nearest whole pixel, halves away from zero: 800.5 gives 801, where a plain cast
// would give 800.
int logical(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

// GTK calls back through plain C functions, so each handler gets the window as the raw pointer
// that start() registered. That pointer holds no reference: the object has to live as long as the
// widget can still send signals.
struct WindowSignals {
    static gboolean configure(GtkWidget*, GdkEvent*, gpointer self) {
        static_cast<GtkWindowImpl*>(self)->track_geometry();
        // FALSE lets GTK go on with its own handling of the event.
        return FALSE;
    }
    static gboolean delete_event(GtkWidget*, GdkEvent*, gpointer self) {
        static_cast<GtkWindowImpl*>(self)->request_close();
        // TRUE stops GTK's default, which would destroy the window at once; request_close() has
        // already asked the listeners and acted on the answer.
        return TRUE;
    }
    static void destroy(GtkWidget*, gpointer self) { static_cast<GtkWindowImpl*>(self)->on_destroyed(); }
    static gboolean focus_in(GtkWidget*, GdkEvent*, gpointer self) {
        static_cast<GtkWindowImpl*>(self)->emit(Focused{true});
        return FALSE;
    }
    static gboolean focus_out(GtkWidget*, GdkEvent*, gpointer self) {
        static_cast<GtkWindowImpl*>(self)->emit(Focused{false});
        return FALSE;
    }
    static void scale(GObject* object, GParamSpec*, gpointer self) {
        static_cast<GtkWindowImpl*>(self)->emit(ScaleFactorChanged{
            static_cast<double>(gtk_widget_get_scale_factor(GTK_WIDGET(object)))});
    }
};

// The callbacks are moved out of the by-value config, and the body reads only fields that were
// left in place. No signal is connected here, because no shared_ptr owns the object yet.
GtkWindowImpl::GtkWindowImpl(GtkPlatform& platform, WindowConfig config, WebKitWebView* view)
    : platform_(platform),
      label_(std::move(config.label)),
      on_navigation_(std::move(config.on_navigation)),
      on_new_window_(std::move(config.on_new_window)),
      on_title_(std::move(config.on_document_title_changed)),
      controller_(*this) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), config.title.c_str());
    // The label as the X window role, which session managers (and tests) read.
    gtk_window_set_role(GTK_WINDOW(window_), label_.c_str());
    if (GdkPixbuf* icon = platform_.default_icon()) gtk_window_set_icon(GTK_WINDOW(window_), icon);

    // A size of 0.4 rounds to 0, so the default size below is held to at least 1; GTK would read a
    // negative one as unset.
    int width = config.inner_size ? logical(config.inner_size->width) : default_width;
    int height = config.inner_size ? logical(config.inner_size->height) : default_height;
    gtk_window_set_default_size(GTK_WINDOW(window_), std::max(1, width), std::max(1, height));

    if (config.center) {
        GdkDisplay* display = gdk_display_get_default();
        GdkMonitor* primary = gdk_display_get_primary_monitor(display);
        // GDK may name no primary monitor, for instance under Wayland; the first one then serves,
        // and with no monitor at all the window is left where the window manager puts it.
        if (!primary && gdk_display_get_n_monitors(display) > 0) primary = gdk_display_get_monitor(display, 0);
        if (primary) {
            GdkRectangle area;
            gdk_monitor_get_workarea(primary, &area);
            // The work area leaves out panels and docks. An 800 wide window in a 1920 wide area
            // starting at 0 goes to x = 560; one wider than the area starts at its left edge
            // instead of off the screen.
            gtk_window_move(GTK_WINDOW(window_), area.x + std::max(0, area.width - width) / 2,
                            area.y + std::max(0, area.height - height) / 2);
        }
    } else if (config.position) {
        gtk_window_move(GTK_WINDOW(window_), logical(config.position->x), logical(config.position->y));
    }

    if (view) {
        // WebKit tied this view to the page that called window.open; a fresh view would lose that
        // link.
        view_ = view;
    } else {
        WebKitSettings* settings = webkit_settings_new_with_settings(
            "javascript-can-open-windows-automatically", TRUE, "enable-developer-extras", FALSE, nullptr);
        view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", platform_.web_context(), "settings",
                                             settings, nullptr));
        // The view holds its own reference to the settings.
        g_object_unref(settings);
    }
    // The container sinks a new view's floating reference, so from here the window widget keeps
    // the view alive.
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show(GTK_WIDGET(view_));
}

GtkWindowImpl::~GtkWindowImpl() = default;

// Call it once a shared_ptr owns the object: handlers use shared_from_this(), which throws without
// one. The signals come before the load and the first show, so that their events are not missed.
void GtkWindowImpl::start(const WindowConfig& config, PendingPopup* popup) {
    g_signal_connect(window_, "configure-event", G_CALLBACK(WindowSignals::configure), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(WindowSignals::delete_event), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(WindowSignals::destroy), this);
    g_signal_connect(window_, "focus-in-event", G_CALLBACK(WindowSignals::focus_in), this);
    g_signal_connect(window_, "focus-out-event", G_CALLBACK(WindowSignals::focus_out), this);
    g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(WindowSignals::scale), this);
    connect_view_signals();

    if (popup) {
        adopt_popup(*popup);
    } else {
        webkit_web_view_load_uri(view_, config.address.href().c_str());
    }
    if (config.visible) gtk_widget_show(window_);
}

// Runs the work on the loop thread and passes its result back. The lambda owns a shared_ptr to the
// window, and liveness is tested just before the work, since the window can be destroyed between
// the call and its turn on the loop.
template <class T, class F>
Result<T> GtkWindowImpl::on_loop(F work) {
    return call_on_loop<T>([self = shared_from_this(), work = std::move(work)]() -> Result<T> {
        if (!self->alive()) return std::unexpected(window_gone());
        return work(*self);
    });
}

Result<void> GtkWindowImpl::unminimize() {
    return on_loop<void>([](GtkWindowImpl& w) -> Result<void> {
        gtk_window_deiconify(w.gtk_window());
        return {};
    });
}

Result<void> GtkWindowImpl::show() {
    return on_loop<void>([](GtkWindowImpl& w) -> Result<void> {
        gtk_widget_show(w.window_);
        return {};
    });
}

Result<void> GtkWindowImpl::set_focus() {
    return on_loop<void>([](GtkWindowImpl& w) -> Result<void> {
        // Presenting also shows a hidden window and restores a minimized one, besides asking for
        // the focus.
        gtk_window_present(w.gtk_window());
        return {};
    });
}

Result<void> GtkWindowImpl::set_title(const std::string& title) {
    return on_loop<void>([title](GtkWindowImpl& w) -> Result<void> {
        gtk_window_set_title(w.gtk_window(), title.c_str());
        return {};
    });
}

Result<void> GtkWindowImpl::maximize() {
    return on_loop<void>([](GtkWindowImpl& w) -> Result<void> {
        gtk_window_maximize(w.gtk_window());
        return {};
    });
}

Result<void> GtkWindowImpl::set_position(PhysicalPosition position) {
    return on_loop<void>([position](GtkWindowImpl& w) -> Result<void> {
        int scale = gtk_widget_get_scale_factor(w.window_);
        // GTK positions are in logical pixels and the division drops the remainder: at scale 2, x
        // = 301 becomes 150, which reads back as 300.
        gtk_window_move(w.gtk_window(), position.x / scale, position.y / scale);
        return {};
    });
}

Result<void> GtkWindowImpl::set_size(PhysicalSize size) {
    return on_loop<void>([size](GtkWindowImpl& w) -> Result<void> {
        auto scale = static_cast<std::uint32_t>(gtk_widget_get_scale_factor(w.window_));
        // The cap keeps the cast to int in range for huge unsigned sizes.
        int width = static_cast<int>(std::min<std::uint32_t>(size.width / scale, INT32_MAX));
        int height = static_cast<int>(std::min<std::uint32_t>(size.height / scale, INT32_MAX));
        // A size can become empty through scaling alone: 1 x 1 at scale 2 divides to 0 x 0, and
        // GTK accepts only positive sizes.
        if (width < 1 || height < 1) return fail(e_fail, "the size is empty");
        gtk_window_resize(w.gtk_window(), width, height);
        return {};
    });
}

Result<bool> GtkWindowImpl::is_maximized() {
    return on_loop<bool>([](GtkWindowImpl& w) -> Result<bool> { return gtk_window_is_maximized(w.gtk_window()) != 0; });
}

Result<bool> GtkWindowImpl::is_minimized() {
    return on_loop<bool>([](GtkWindowImpl& w) -> Result<bool> {
        GdkWindow* native = gtk_widget_get_window(w.window_);
        // A window not yet realized has no GdkWindow and counts as not minimized.
        return native && (gdk_window_get_state(native) & GDK_WINDOW_STATE_ICONIFIED) != 0;
    });
}

Result<PhysicalPosition> GtkWindowImpl::inner_position() {
    return on_loop<PhysicalPosition>([](GtkWindowImpl& w) -> Result<PhysicalPosition> {
        int scale = gtk_widget_get_scale_factor(w.window_);
        int x = 0;
        int y = 0;
        // Before the window is realized there is no frame yet: the content starts where the window does.
        if (GdkWindow* native = gtk_widget_get_window(w.window_)) {
            // The origin is that of the content in screen coordinates, without the window
            // manager's frame, which is what sets this apart from outer_position().
            gdk_window_get_origin(native, &x, &y);
        } else {
            gtk_window_get_position(w.gtk_window(), &x, &y);
        }
        return PhysicalPosition{x * scale, y * scale};
    });
}

Result<PhysicalPosition> GtkWindowImpl::outer_position() {
    return on_loop<PhysicalPosition>([](GtkWindowImpl& w) -> Result<PhysicalPosition> {
        int scale = gtk_widget_get_scale_factor(w.window_);
        int x = 0;
        int y = 0;
        gtk_window_get_position(w.gtk_window(), &x, &y);
        return PhysicalPosition{x * scale, y * scale};
    });
}

Result<PhysicalSize> GtkWindowImpl::inner_size() {
    return on_loop<PhysicalSize>([](GtkWindowImpl& w) -> Result<PhysicalSize> {
        int scale = gtk_widget_get_scale_factor(w.window_);
        int width = 0;
        int height = 0;
        gtk_window_get_size(w.gtk_window(), &width, &height);
        // The clamp comes before the cast, as a negative int would wrap to a huge unsigned size.
        return PhysicalSize{static_cast<std::uint32_t>(std::max(0, width * scale)),
                            static_cast<std::uint32_t>(std::max(0, height * scale))};
    });
}

Result<void> GtkWindowImpl::close() {
    return on_loop<void>([](GtkWindowImpl& w) -> Result<void> {
        w.request_close();
        return {};
    });
}

// Unlike close(), this asks no listener and cannot be prevented.
Result<void> GtkWindowImpl::destroy() {
    return on_loop<void>([](GtkWindowImpl& w) -> Result<void> {
        gtk_widget_destroy(w.window_);
        return {};
    });
}

Result<NativeWindow> GtkWindowImpl::native_handle() {
    // The handle is the GtkWidget pointer itself, not a window-system id. It carries no reference,
    // so it dangles once the window is destroyed.
    return on_loop<NativeWindow>(
        [](GtkWindowImpl& w) -> Result<NativeWindow> { return reinterpret_cast<NativeWindow>(w.window_); });
}

Result<void> GtkWindowImpl::navigate(const Url& address) {
    return on_loop<void>([href = address.href()](GtkWindowImpl& w) -> Result<void> {
        webkit_web_view_load_uri(w.view_, href.c_str());
        return {};
    });
}

// On the loop thread the code has run when this returns. From another thread success means only
// that it was queued, and it is skipped without an error if the window goes first.
Result<void> GtkWindowImpl::with_webview(std::function<void(WebViewController&)> code) {
    if (on_loop_thread()) {
        if (!alive()) return std::unexpected(window_gone());
        code(controller_);
        return {};
    }
    auto self = shared_from_this();
    if (!post_to_loop([self, code = std::move(code)] {
            if (self->alive()) code(self->controller_);
        })) {
        return std::unexpected(loop_gone());
    }
    return {};
}

// The list is extended on the loop, where emit() reads it, so it needs no lock. Events sent before
// the posted step runs do not reach the new listener.
Result<void> GtkWindowImpl::on_window_event(WindowEventListener listener) {
    auto self = shared_from_this();
    if (!post_to_loop([self, listener = std::move(listener)]() mutable {
            self->listeners_.push_back(std::move(listener));
        })) {
        return std::unexpected(loop_gone());
    }
    return {};
}

// A listener may destroy the window, which clears listeners_ and can release the last outside
// reference. The copied list keeps the iteration valid and `self` keeps the object alive until the
// loop ends.
void GtkWindowImpl::emit(const WindowEvent& event) {
    auto self = shared_from_this();
    auto listeners = listeners_;
    for (auto& listener : listeners) listener(event);
}

// Configure events also arrive when nothing has changed, so each value is compared with the last
// one reported. The first call finds both empty and reports a move and a resize.
void GtkWindowImpl::track_geometry() {
    if (!alive()) return;
    int scale = gtk_widget_get_scale_factor(window_);
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    gtk_window_get_position(gtk_window(), &x, &y);
    gtk_window_get_size(gtk_window(), &width, &height);
    PhysicalPosition position{x * scale, y * scale};
    PhysicalSize size{static_cast<std::uint32_t>(std::max(0, width * scale)),
                      static_cast<std::uint32_t>(std::max(0, height * scale))};
    if (last_position_ != position) {
        // Stored before the event goes out, so that a nested call from a listener does not report
        // the same move again.
        last_position_ = position;
        emit(Moved{position});
    }
    // Checked again because a listener for the move may have destroyed the window.
    if (alive() && last_size_ != size) {
        last_size_ = size;
        emit(Resized{size});
    }
}

// The user's close and close(): listeners may keep the window, else it goes.
void GtkWindowImpl::request_close() {
    auto self = shared_from_this();
    // The flag is shared with the event's callback, which a listener may keep after this call;
    // setting it that late has no effect.
    auto prevented = std::make_shared<bool>(false);
    emit(CloseRequested{[prevented] { *prevented = true; }});
    // A listener may already have destroyed the window itself, leaving window_ null.
    if (!*prevented && alive()) gtk_widget_destroy(window_);
}

void GtkWindowImpl::on_destroyed() {
    // window_destroyed() may drop the platform's reference, so this one keeps the members valid to
    // the end.
    auto self = shared_from_this();
    if (view_) {
        // The view can outlive the window if something else holds a reference; without these two
        // steps its signals and its stored pointer would still lead here.
        g_signal_handlers_disconnect_by_data(view_, this);
        g_object_set_data(G_OBJECT(view_), window_key, nullptr);
    }
    // Nulled before the event, so that a listener calling back gets window_gone() and not a widget
    // half torn down.
    window_ = nullptr;
    view_ = nullptr;
    emit(Destroyed{});
    // Cleared only after the last event; this also frees whatever the callbacks captured, such as
    // a reference to this very window.
    listeners_.clear();
    close_hooks_.clear();
    completed_hooks_.clear();
    platform_.window_destroyed(*this);
}

}  // namespace fw::gtk

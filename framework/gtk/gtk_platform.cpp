/*
 * Runs the application on a GLib main loop and keeps what its windows share: the window list,
 * pending popups, the default icon and the single-instance server. create_event_loop comes first,
 * since it stores the host and makes the loop that later calls use. Window building and monitor
 * queries are carried to the loop thread, and exit is posted there, while the window list has its
 * own mutex so that it can be read elsewhere. The loop ends through exit or when the last window
 * is destroyed, and run then returns the recorded code.
 */
#include "gtk_platform.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "gtk_window.hpp"
#include "loop.hpp"
#include "private_dir.hpp"
#include "single_instance.hpp"

namespace fw {

std::unique_ptr<Platform> make_platform() { return std::make_unique<gtk::GtkPlatform>(); }

namespace gtk {

namespace {

// The program's own arguments, its path first, as the kernel holds them.
std::vector<std::string> read_own_args() {
    // The arguments are separated by NUL bytes. For "app\0--x\0" the first NUL is at 3 and the
    // next at 7, which gives "app" and "--x"; start then reaches the size of 8 and the loop stops.
    // Two NULs in a row give an empty argument, which is kept.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        args.emplace_back(all, start, end - start);
        start = end + 1;
    }
    return args;
}

}  // namespace

// The embedded pages live under a custom scheme that WebKit treats as local.
GtkPlatform::GtkPlatform() : args_(read_own_args()), local_origin_{"talvex", "localhost"} {}

GtkPlatform::~GtkPlatform() {
    if (icon_) g_object_unref(icon_);
    if (loop_) g_main_loop_unref(loop_);
}

Result<void> GtkPlatform::create_event_loop(PlatformHost& host) {
    host_ = &host;
    // Unlike gtk_init, this returns false without a display instead of ending the process, so the
    // caller gets an error.
    if (!gtk_init_check(nullptr, nullptr)) return fail(e_fail, "cannot open the display");
    adopt_loop_thread();
    loop_ = g_main_loop_new(nullptr, FALSE);
    // Comes last because exit checks this flag before posting a closure that uses loop_, so the
    // loop has to exist by then.
    set_loop_accepting(true);
    return {};
}

// The socket lives in the per-user runtime folder (GLib falls back to the cache folder).
Result<InstanceRole> GtkPlatform::acquire_single_instance(const std::string& identifier) {
    auto folder = private_dir(std::filesystem::path(g_get_user_runtime_dir()) / identifier);
    if (!folder) return std::unexpected(folder.error());
    char* cwd = g_get_current_dir();
    Handover ours{args_, cwd};
    g_free(cwd);
    // The callback reaches the application through host_, so create_event_loop must have stored it
    // before. The server is kept in instance_ until cleanup or destruction.
    auto acquired = acquire_instance(*folder, ours, [this](Handover handover) {
        host_->on_second_instance(std::move(handover.args), std::move(handover.working_directory));
    });
    if (!acquired) return std::unexpected(acquired.error());
    instance_ = std::move(acquired->server);
    return acquired->role;
}

std::optional<int> GtkPlatform::run() {
    // Queued before the loop runs, so the host hears of the start from inside the loop. The source
    // removes itself after one call.
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer data) -> gboolean {
            static_cast<GtkPlatform*>(data)->host().on_loop_started();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    // Quitting a main loop that is not running yet has no lasting effect, so an exit handled
    // before this point is remembered in the flag and the loop is not entered.
    if (!exit_requested_) g_main_loop_run(loop_);
    set_loop_accepting(false);
    return exit_code_;
}

Result<void> GtkPlatform::exit(int code) {
    if (!loop_accepting()) return std::unexpected(loop_gone());
    // The code and the flag are written on the loop thread. Success only means that the request
    // was queued; the loop may still be running when the caller continues.
    post_to_loop([this, code] {
        exit_code_ = code;
        exit_requested_ = true;
        g_main_loop_quit(loop_);
    });
    return {};
}

void GtkPlatform::cleanup() {
    if (cleaned_up_) return;
    cleaned_up_ = true;
    instance_.reset();
}

Result<std::shared_ptr<WindowImpl>> GtkPlatform::build_window(WindowConfig config) {
    return call_on_loop<std::shared_ptr<WindowImpl>>([this, config = std::move(config)]() mutable
                                                     -> Result<std::shared_ptr<WindowImpl>> {
        if (!web_context()) return fail(e_fail, "the web engine could not be set up");
        // The shared pointer keeps the popup alive through start, even if it is dropped from the
        // map meanwhile. A popup that is already adopted is treated as none, so its view is not
        // given to a second window.
        auto popup = config.opener ? find_popup(config.opener.get()) : nullptr;
        if (popup && popup->adopted) popup = nullptr;
        WebKitWebView* view = popup ? popup->view : nullptr;
        auto window = std::make_shared<GtkWindowImpl>(*this, config, view);
        {
            std::lock_guard lock(windows_mutex_);
            windows_.push_back(window);
        }
        // The window is listed before it starts, so live_window and window_destroyed can find it
        // during the start. The lock is released first, because the mutex is not recursive and
        // those methods take it too.
        window->start(config, popup.get());
        return std::shared_ptr<WindowImpl>(window);
    });
}

std::vector<std::shared_ptr<WindowImpl>> GtkPlatform::windows() {
    std::lock_guard lock(windows_mutex_);
    // A snapshot of shared pointers: a window removed from the list later stays valid for whoever
    // holds the copy.
    return {windows_.begin(), windows_.end()};
}

void GtkPlatform::window_destroyed(const GtkWindowImpl& window) {
    bool none_left = false;
    {
        std::lock_guard lock(windows_mutex_);
        // This can release the last reference to the window, so only its address is compared and
        // it is not used afterwards.
        std::erase_if(windows_, [&](const auto& w) { return w.get() == &window; });
        none_left = windows_.empty();
    }
    // The loop ends with its last window.
    if (none_left && !exit_requested_) {
        exit_code_ = 0;
        g_main_loop_quit(loop_);
    }
}

Result<std::vector<Monitor>> GtkPlatform::monitors() {
    return call_on_loop<std::vector<Monitor>>([]() -> Result<std::vector<Monitor>> {
        GdkDisplay* display = gdk_display_get_default();
        if (!display) return fail(e_fail, "no display");
        std::vector<Monitor> out;
        int count = gdk_display_get_n_monitors(display);
        for (int i = 0; i < count; ++i) {
            GdkMonitor* monitor = gdk_display_get_monitor(display, i);
            if (!monitor) continue;
            GdkRectangle area;
            gdk_monitor_get_geometry(monitor, &area);
            int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
            Monitor m;
            // On X11 GDK reports the RandR output's name as the model.
            if (const char* model = gdk_monitor_get_model(monitor)) m.name = model;
            // GDK gives logical units, and the results are physical pixels. An area of 1920 x 1080
            // at x 1920 with scale 2 becomes 3840 x 2160 at x 3840. Negative sizes are raised to 0
            // before the cast to unsigned.
            m.position = {area.x * scale, area.y * scale};
            m.size = {static_cast<std::uint32_t>(std::max(0, area.width) * scale),
                      static_cast<std::uint32_t>(std::max(0, area.height) * scale)};
            m.scale_factor = scale;
            out.push_back(std::move(m));
        }
        return out;
    });
}

GdkPixbuf* GtkPlatform::default_icon() {
    if (icon_made_) return icon_;
    // Set before the checks, so a missing or unusable image is also remembered and later calls
    // return null at once. The platform owns the returned icon; callers only borrow it.
    icon_made_ = true;
    const auto& image = host_->context().default_window_icon;
    if (!image || image->width == 0 || image->height == 0 ||
        image->rgba.size() != std::size_t{image->width} * image->height * 4) {
        return nullptr;
    }
    // Copies the pixels, so the pixbuf does not depend on the host's image. The pixbuf holds its
    // own reference to the bytes, which lets ours go right after.
    GBytes* bytes = g_bytes_new(image->rgba.data(), image->rgba.size());
    icon_ = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image->width),
                                      static_cast<int>(image->height), static_cast<int>(image->width * 4));
    g_bytes_unref(bytes);
    return icon_;
}

std::shared_ptr<PendingPopup> GtkPlatform::add_popup(std::shared_ptr<PendingPopup> popup) {
    // Keyed by the popup's address, the same value that a window's opener pointer carries into
    // build_window.
    popups_[popup.get()] = popup;
    return popup;
}

void GtkPlatform::drop_popup(const PendingPopup* popup) { popups_.erase(popup); }

std::shared_ptr<PendingPopup> GtkPlatform::find_popup(const void* opener) const {
    // The opener is only compared as an address and not dereferenced, so an unknown or dropped one
    // simply gives null.
    auto it = popups_.find(static_cast<const PendingPopup*>(opener));
    return it == popups_.end() ? nullptr : it->second;
}

GtkWindow* GtkPlatform::live_window(NativeWindow handle) {
    std::lock_guard lock(windows_mutex_);
    for (auto& window : windows_) {
        // The handle is the GtkWindow pointer as a number. It is matched against living windows
        // before use, so a stale handle is never followed.
        if (window->alive() && reinterpret_cast<NativeWindow>(window->gtk_window()) == handle) return window->gtk_window();
    }
    return nullptr;
}

}  // namespace gtk
}  // namespace fw

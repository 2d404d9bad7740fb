/*
 * Runs the start-up steps in order: quit on "--quit", add permissions for an origin other than
 * APP_HOST, build the main window hidden, apply settings and the saved placement, then show it.
 * The event listener and the update thread come last, as both need the built window. A failed
 * capability, build or show ends the setup with that error.
 */
#include "main/setup_app.hpp"

#include <system_error>
#include <thread>

#include "framework/process.hpp"
#include "main/dev_origin.hpp"
#include "main/main_window_events.hpp"
#include "main/navigation.hpp"
#include "main/windows.hpp"
#include "origin/app_host.hpp"
#include "placement/restore.hpp"
#include "update/install_update.hpp"
#include "webview2/settings.hpp"

namespace talvex {

namespace {

void start_update_thread(const fw::App& app, const fw::Window& main) {
    try {
        // std::thread copies app and main for the new thread, so it does not depend on setup_app's
        // locals; nothing joins it.
        std::thread(install_update, app, main).detach();
    } catch (const std::system_error& e) {
        fw::process::write_stderr_line(std::string("failed to spawn thread: ") + e.what());
        fw::process::exit(101);
    }
}

}  // namespace

fw::Result<void> setup_app(fw::App& app) {
    if (has_quit_argument(app.args())) {
        app.cleanup_before_exit();
        fw::process::exit(0);
    }

    fw::Url origin = app.state<AppOrigin>().url;

    if (origin.href() != APP_HOST) {
        if (auto added = app.add_capability(dev_origin_capability(origin)); !added) return added;
    }

    fw::WindowBuilder builder(app, "main", origin);
    // Hidden until show below, so the window is not seen jumping from the centre to its restored
    // place.
    builder.title("Talvex Terminal").inner_size({1440, 900}).visible(false).center();
    auto main = attach_webview_handlers(std::move(builder), app, origin).build();
    if (!main) return std::unexpected(main.error());

    apply_webview_settings(app, *main, origin);
    restore_placement(app, *main);

    if (auto shown = main->show(); !shown) return shown;

    (void)main->on_window_event([app](const fw::WindowEvent& event) { on_main_window_event(app, event); });
    start_update_thread(app, *main);
    return {};
}

}  // namespace talvex

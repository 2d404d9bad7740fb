/*
 * Looks up and controls the main window. When another instance is started, on_second_instance
 * receives its arguments and either focuses the window or begins the shutdown.
 */
#include "main/windows.hpp"

#include <algorithm>

#include "framework/process.hpp"

namespace talvex {

void focus_window(const fw::Window& window) {
    (void)window.unminimize();
    (void)window.show();
    (void)window.set_focus();
}

std::optional<fw::Window> main_window(const fw::App& app) { return app.get_webview_window("main"); }

bool has_quit_argument(const std::vector<std::string>& args) {
    return std::ranges::find(args, std::string_view("--quit")) != args.end();
}

void on_second_instance(const fw::App& app, const std::vector<std::string>& args, const std::string&) {
    auto main = main_window(app);
    if (!has_quit_argument(args)) {
        if (main) focus_window(*main);
        return;
    }
    if (main) {
        (void)main->close();
    } else if (!app.exit(0)) {
        // Reached when there is no main window and app.exit(0) gives false: the clean-up is then
        // called directly before the process ends.
        app.cleanup_before_exit();
        fw::process::exit(0);
    }
}

}  // namespace talvex

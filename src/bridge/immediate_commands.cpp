/*
 * Bodies of two page commands that reply before they return; each rejects with the framework's own
 * error when the object it needs cannot be had.
 */
#include "bridge/immediate_commands.hpp"

#include <nlohmann/json.hpp>

#include "main/windows.hpp"
#include "framework/app.hpp"

namespace talvex {

void shell_version(fw::CommandRequest& request) {
    const auto app = request.app();
    if (!app) {
        request.reject(app.error());
        return;
    }
    // The dump adds the quotes and escapes that make it JSON.
    request.resolve(nlohmann::json(app->package_info().version.text()).dump());
}

void window_focus(fw::CommandRequest& request) {
    const auto window = request.window();
    if (!window) {
        request.reject(window.error());
        return;
    }
    focus_window(*window);
    request.resolve("null");
}

}  // namespace talvex
